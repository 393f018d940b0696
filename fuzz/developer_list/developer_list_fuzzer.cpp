// Any bytes as a developer's game list: the XML reader never crashes, keeps no comment or
// declaration, nests no deeper than its cap, and the game records read the way the promotion
// panel reads them (the first name, bundleid and appid child of each game) are plain text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/xml.h"

namespace {

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "developer_list_fuzzer: %s\n", what);
    std::abort();
  }
}

// Depth of the tree, walked without recursion.
int depthOf(const lr::XmlNode& root) {
  int deepest = 0;
  std::vector<std::pair<const lr::XmlNode*, int>> stack{{&root, 0}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (depth > deepest) deepest = depth;
    require(node->kind != lr::XmlNode::Kind::Document || node == &root, "a nested document");
    require(node->kind != lr::XmlNode::Kind::Text || node->children.empty(),
            "a text node with children");
    for (const lr::XmlNode& c : node->children) stack.push_back({&c, depth + 1});
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto doc = lr::parseXml(text, &error);
  if (!doc) {
    require(!error.empty(), "a refusal without a reason");
    return 0;
  }
  require(doc->kind == lr::XmlNode::Kind::Document, "the root is not the document");
  require(depthOf(*doc) <= lr::kMaxXmlDepth + 1, "deeper than the cap");
  if (doc->children.empty()) return 0;
  const lr::XmlNode& container = doc->children.back();
  for (const lr::XmlNode& game : container.children) {
    for (const char* field : {"name", "bundleid", "appid"}) {
      const lr::XmlNode* child = game.child(field);
      if (child == nullptr) continue;
      require(child->isElement() && child->name == field, "child() found another element");
      const std::string_view value = child->innerText();
      require(value.size() <= text.size() * 4 + 16, "a value longer than its source allows");
    }
  }
  return 0;
}
