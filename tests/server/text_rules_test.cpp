#include "server/text_rules.hpp"

#include <gtest/gtest.h>

namespace rcserver {
namespace {

TEST(CleanNickname, SuffixCutsTheBaseToStayWithin17Units) {
  EXPECT_EQ(nickname_with_suffix("Ace", 2), "Ace2");
  EXPECT_EQ(nickname_with_suffix("ABCDEFGHIJKLMNOPQ", 2), "ABCDEFGHIJKLMNOP2");
  EXPECT_EQ(nickname_with_suffix("ABCDEFGHIJKLMNOPQ", 123), "ABCDEFGHIJKLMN123");
  EXPECT_EQ(nickname_with_suffix("ABCDEFGHIJKLMNO\xF0\x9F\x99\x82", 2), "ABCDEFGHIJKLMNO2");
}

TEST(TextRules, WholeNumbersAndUrls) {
  EXPECT_EQ(parse_whole_number("0"), 0);
  EXPECT_EQ(parse_whole_number("0012"), 12);
  EXPECT_EQ(parse_whole_number("2147483647"), 2147483647);
  for (const char* bad : {"", "-1", "+1", "12a", " 1", "2147483648", "99999999999", "1.5"})
    EXPECT_FALSE(parse_whole_number(bad)) << bad;

  EXPECT_TRUE(is_valid_ad_url("https://example.org/a?b=c"));
  for (const char* bad : {"http://example.org/", "https://", "https:///x", "https://a b", "https://a#b",
                          "https://a\x01", "ftp://a", "//example.org", "javascript:alert(1)"})
    EXPECT_FALSE(is_valid_ad_url(bad)) << bad;
}

}  // namespace
}  // namespace rcserver
