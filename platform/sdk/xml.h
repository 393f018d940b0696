#pragma once
// A small XML reader for game code: the document as a tree of elements and text, without the
// parser's types. Comments, the XML declaration and whitespace-only text are left out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

struct XmlNode {
  enum class Kind { Document, Element, Text };
  Kind kind = Kind::Document;
  std::string name;  // elements
  std::string text;  // text nodes (CDATA included)
  std::vector<XmlNode> children;

  bool isElement() const { return kind == Kind::Element; }
  // The first child element named `name`, or nullptr.
  const XmlNode* child(std::string_view name) const;
  // The value of the first text child ("" if there is none).
  std::string_view innerText() const;
};

// The document node; nullopt (and `*error`: what and at which byte) on a syntax error or when
// elements nest deeper than kMaxXmlDepth.
std::optional<XmlNode> parseXml(std::string_view text, std::string* error = nullptr);
inline constexpr int kMaxXmlDepth = 64;

}  // namespace lr
