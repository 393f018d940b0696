/*
 * Parses UTF-8 text with pugixml and copies the result into a tree of XmlNode values that holds no
 * parser handles. The copy works from an explicit stack of source and target pairs. The lookups
 * then search the direct children of one node and go no deeper.
 */
#include "platform/sdk/xml.h"

#include <pugixml.hpp>

namespace lr {

const XmlNode* XmlNode::child(std::string_view childName) const {
  for (const XmlNode& c : children)
    if (c.isElement() && c.name == childName) return &c;
  return nullptr;
}

// The view points into the child's own string, so it lasts only while that node lives unchanged.
std::string_view XmlNode::innerText() const {
  for (const XmlNode& c : children)
    if (c.kind == Kind::Text) return c.text;
  return {};
}

namespace {

struct Frame {
  pugi::xml_node source;
  XmlNode* target;
  int depth;
};

}  // namespace

std::optional<XmlNode> parseXml(std::string_view text, std::string* error) {
  pugi::xml_document doc;
  const pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    if (error)
      *error = std::string(result.description()) + " at byte " + std::to_string(result.offset);
    return std::nullopt;
  }
  // Copied without recursion; the depth cap keeps the copy's own destruction shallow.
  XmlNode root;
  std::vector<Frame> stack{{doc, &root, 0}};
  while (!stack.empty()) {
    // Taken by value, since the pushes below may reallocate the stack.
    const Frame frame = stack.back();
    stack.pop_back();
    for (pugi::xml_node n = frame.source.first_child(); n; n = n.next_sibling()) {
      XmlNode node;
      if (n.type() == pugi::node_element) {
        node.kind = XmlNode::Kind::Element;
        node.name = n.name();
      } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
        node.kind = XmlNode::Kind::Text;
        node.text = n.value();
      } else {
        continue;
      }
      frame.target->children.push_back(std::move(node));
    }
    // Children are pushed after the vector is complete, so the pointers stay valid.
    size_t i = 0;
    // This filter must match the first pass, because i counts kept nodes only: for a comment
    // followed by an element, the element is child 0.
    for (pugi::xml_node n = frame.source.first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element && n.type() != pugi::node_pcdata &&
          n.type() != pugi::node_cdata)
        continue;
      XmlNode* target = &frame.target->children[i++];
      if (n.type() != pugi::node_element || !n.first_child()) continue;
      // An element with children found in a frame at depth 63 gets 64 and passes; at depth 64 it
      // would get 65 and the parse fails.
      if (frame.depth + 1 > kMaxXmlDepth) {
        if (error) *error = "elements nested deeper than " + std::to_string(kMaxXmlDepth);
        return std::nullopt;
      }
      stack.push_back({n, target, frame.depth + 1});
    }
  }
  return root;
}

}  // namespace lr
