#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gameplay/TypedText.h"

namespace {

TEST(TypedTextTest, CharactersAreWholeUtf8Letters) {
  struct Case {
    std::string text;
    std::vector<std::string> letters;
  };
  const Case cases[] = {
      {"", {}},
      {"Go!", {"G", "o", "!"}},
      {"caf\xC3\xA9", {"c", "a", "f", "\xC3\xA9"}},  // two-byte letter
      {"\xE2\x82\xAC"
       "5",
       {"\xE2\x82\xAC", "5"}},                     // three bytes
      {"\xF0\x9F\x9A\x97", {"\xF0\x9F\x9A\x97"}},  // four bytes
      {"a\x80"
       "b",
       {"a", "\x80", "b"}},  // stray continuation byte
      {"\xC3"
       "a",
       {"\xC3", "a"}},                       // lead without its tail
      {"x\xE2\x82", {"x", "\xE2", "\x82"}},  // cut off at the end
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (std::string_view letter : utf8Characters(c.text)) got.emplace_back(letter);
    EXPECT_EQ(got, c.letters) << c.text;
  }
}

}  // namespace
