// Scene files are read by a fast JSON reader with nlohmann behind it for what it refuses. For
// any input both routes must agree with the game's own JSON value type: the same texts
// accepted (nesting limit and NUL bytes included) and the same tree built.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/engine/json.h"
#include "platform/scene/field_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using lr::fields::JsonTree;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JsonTree::ParseError error;
  const JsonTree tree = JsonTree::parse(text, &error);
  const std::optional<lr::Json> reference = lr::Json::parse(text);
  if (!reference) {
    if (error.message.empty()) std::abort();  // accepted what the value type refuses
    return 0;
  }
  if (!error.message.empty()) std::abort();  // refused what the value type accepts
  if (!(tree.root() == lr::fields::treeOf(*reference).root())) std::abort();
  return 0;
}
