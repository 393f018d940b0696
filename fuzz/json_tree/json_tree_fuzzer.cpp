// The game reads JSON by two fast readers, each with nlohmann behind it for what it refuses:
// scene files into a compact tree, everything else into the game's own JSON value type. For
// any input every route must agree with nlohmann's alone: the same texts accepted (nesting
// limit and NUL bytes included), the same value built, the same error worded. The value type
// writes strings itself; the input's bytes as a string must come out as nlohmann writes them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/json.h"
#include "platform/scene/field_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using lr::fields::JsonTree;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string bytes(text);
  if (lr::Json(bytes).dump() !=
      nlohmann::json(bytes).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
    std::abort();
  std::string referenceError, valueError;
  const std::optional<lr::Json> reference = lr::Json::parseByFallback(text, &referenceError);
  const std::optional<lr::Json> value = lr::Json::parse(text, &valueError);
  if (value.has_value() != reference.has_value()) std::abort();
  if (!reference && valueError != referenceError) std::abort();
  if (reference && (!(*value == *reference) || value->dump() != reference->dump())) std::abort();
  // Too deep nesting cut instead of refused: the fast reader gives up and the fallback cuts.
  const lr::Json::Deep cut = lr::Json::Deep::CutToNull;
  const std::optional<lr::Json> cutReference = lr::Json::parseByFallback(text, nullptr, cut);
  const std::optional<lr::Json> cutValue = lr::Json::parse(text, nullptr, cut);
  if (cutValue.has_value() != cutReference.has_value()) std::abort();
  if (cutReference && !(*cutValue == *cutReference)) std::abort();

  JsonTree::ParseError error;
  const JsonTree tree = JsonTree::parse(text, &error);
  if (!reference) {
    if (error.message.empty()) std::abort();  // accepted what the value type refuses
    return 0;
  }
  if (!error.message.empty()) std::abort();  // refused what the value type accepts
  if (!(tree.root() == lr::fields::treeOf(*reference).root())) std::abort();
  return 0;
}
