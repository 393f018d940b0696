// Scene files are read by a fast JSON reader with nlohmann behind it for what it refuses. For
// any input both routes must agree: the same texts accepted and the same tree built.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/scene/field_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using lr::fields::JsonTree;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JsonTree::ParseError error;
  const JsonTree tree = JsonTree::parse(text, &error);
  const nlohmann::json reference = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (reference.is_discarded()) {
    if (error.message.empty()) std::abort();  // accepted what nlohmann refuses
    return 0;
  }
  if (!error.message.empty()) std::abort();  // refused what nlohmann accepts
  if (!(tree.root() == lr::fields::treeOf(reference).root())) std::abort();
  return 0;
}
