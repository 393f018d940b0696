/*
 * Checks the XML parser through the tree it returns and the error text it fills in. Parsing yields
 * a document node whose children are the top-level elements, and a falsy result stands for refused
 * input.
 */
#include "platform/sdk/xml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParseXml, KeepsElementsAndTextOnly) {
  const auto doc = lr::parseXml(
      "<?xml version=\"1.0\"?>\n<!-- a list -->\n<list>\n  <game><name>A &amp; B</name>"
      "<note><![CDATA[x<y]]></note><!-- skipped --></game>\n  <game/>\n</list>\n");
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->children.size(), 1u);  // the declaration and the comment are left out
  const lr::XmlNode& list = doc->children.back();
  EXPECT_EQ(list.name, "list");
  ASSERT_EQ(list.children.size(), 2u);  // whitespace between elements is no node
  const lr::XmlNode& game = list.children[0];
  ASSERT_EQ(game.children.size(), 2u);
  EXPECT_EQ(game.child("name")->innerText(), "A & B");
  EXPECT_EQ(game.child("note")->innerText(), "x<y");
  EXPECT_EQ(game.child("appid"), nullptr);
  EXPECT_EQ(list.children[1].innerText(), "");
}

TEST(ParseXml, TextBesideElementsIsAChildOfItsOwn) {
  const auto doc = lr::parseXml("<list>stray<game/></list>");
  ASSERT_TRUE(doc);
  const lr::XmlNode& list = doc->children.back();
  ASSERT_EQ(list.children.size(), 2u);
  EXPECT_EQ(list.children[0].kind, lr::XmlNode::Kind::Text);
  EXPECT_EQ(list.children[0].text, "stray");
}

TEST(ParseXml, RefusesBadSyntaxAndDeepNestingWithAReason) {
  std::string error;
  EXPECT_FALSE(lr::parseXml("<a><b></a>", &error));
  EXPECT_NE(error.find("at byte"), std::string::npos) << error;

  // Builds depth elements inside one another around a single text: nested(2) gives
  // <e><e>x</e></e>.
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<e>";
    s += "x";
    for (int i = 0; i < depth; ++i) s += "</e>";
    return s;
  };
  // The limit itself is still accepted, and the innermost text does not count as a level; one more
  // element is refused.
  EXPECT_TRUE(lr::parseXml(nested(lr::kMaxXmlDepth)));
  EXPECT_FALSE(lr::parseXml(nested(lr::kMaxXmlDepth + 1), &error));
  EXPECT_EQ(error, "elements nested deeper than 64");
  // Far beyond the limit, where recursion without a depth check could exhaust the stack.
  EXPECT_FALSE(lr::parseXml(nested(100000), &error));
}

}  // namespace
