// The tree's one UTF-8 module: well-formed code points only, and characters as a reader sees them.
#include "platform/system/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace rc {
namespace {

TEST(Utf8, TakesOnlyWellFormedBytesAndReplacesEachBrokenPart) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<char32_t> decoded;
  };
  const Case cases[] = {
      {"ASCII, two and three bytes", "a\xC3\xA9\xE2\x82\xAC", {U'a', U'\u00E9', U'\u20AC'}},
      {"four bytes", "\xF0\x9F\x98\x80", {U'\U0001F600'}},
      {"cut short at the end", "x\xC3", {U'x', U'\uFFFD'}},
      {"a byte that starts nothing", "\xFFz", {U'\uFFFD', U'z'}},
      {"a stray continuation byte", "\x80z", {U'\uFFFD', U'z'}},
      {"overlong slash in two bytes", "\xC0\xAF", {U'\uFFFD', U'\uFFFD'}},
      {"overlong slash in three bytes", "\xE0\x80\xAF", {U'\uFFFD', U'\uFFFD', U'\uFFFD'}},
      {"a surrogate", "\xED\xA0\x80", {U'\uFFFD', U'\uFFFD', U'\uFFFD'}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {U'\uFFFD', U'\uFFFD', U'\uFFFD', U'\uFFFD'}},
      {"the last code point", "\xF4\x8F\xBF\xBF", {U'\U0010FFFF'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode_utf8(c.bytes), c.decoded);
    const bool valid = std::find(c.decoded.begin(), c.decoded.end(), U'\uFFFD') == c.decoded.end();
    EXPECT_EQ(is_valid_utf8(c.bytes), valid);
    char32_t code = 0;
    EXPECT_EQ(utf8_character(c.bytes, code) > 0, c.decoded.front() != U'\uFFFD');
  }
}

TEST(Utf8, TheLastCharacterIsAWholeGraphemeCluster) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t kept;  // bytes left after a backspace
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"ASCII", "abc", 2},
      {"a precomposed letter", "ca\xC3\xA9", 2},
      {"a letter and a combining accent", "cae\xCC\x81", 2},
      {"a flag: two regional indicators", "a\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 1},
      {"an emoji with a skin tone", "a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},
      {"a family joined by ZWJ", "a\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1},
      {"a broken tail: one byte", "ab\xC3", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(last_grapheme_start(c.text), c.kept);
  }
  EXPECT_EQ(code_points_prefix("a\xC3\xA9\xE2\x82\xAC", 2), 3u);
  EXPECT_EQ(code_points_prefix("ab", 5), 2u);
}

}  // namespace
}  // namespace rc
