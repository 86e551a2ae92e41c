/*
 * Checks plain text functions, without a server or database, against accepted and refused input
 * for nickname suffixes, whole numbers, ad addresses and UTC times.
 */
#include "server/text_rules.hpp"

#include <gtest/gtest.h>

namespace rcserver {
namespace {

TEST(CleanNickname, SuffixCutsTheBaseToStayWithin17Units) {
  EXPECT_EQ(nickname_with_suffix("Ace", 2), "Ace2");
  EXPECT_EQ(nickname_with_suffix("ABCDEFGHIJKLMNOPQ", 2), "ABCDEFGHIJKLMNOP2");
  EXPECT_EQ(nickname_with_suffix("ABCDEFGHIJKLMNOPQ", 123), "ABCDEFGHIJKLMN123");
  // The last character takes two UTF-16 units, so the name is 15 + 2 = 17 long. Making room for
  // one digit removes it whole, leaving 16 units and not half a character.
  EXPECT_EQ(nickname_with_suffix("ABCDEFGHIJKLMNO\xF0\x9F\x99\x82", 2), "ABCDEFGHIJKLMNO2");
}

TEST(TextRules, WholeNumbersAndUrls) {
  EXPECT_EQ(parse_whole_number("0"), 0);
  EXPECT_EQ(parse_whole_number("0012"), 12);
  EXPECT_EQ(parse_whole_number("2147483647"), 2147483647);
  // 2147483648 is one above the largest signed 32-bit number and must be refused, not wrapped.
  for (const char* bad : {"", "-1", "+1", "12a", " 1", "2147483648", "99999999999", "1.5"})
    EXPECT_FALSE(parse_whole_number(bad)) << bad;

  EXPECT_TRUE(is_valid_ad_url("https://example.org/a?b=c"));
  for (const char* bad : {"http://example.org/", "https://", "https:///x", "https://a b", "https://a#b",
                          "https://a\x01", "ftp://a", "//example.org", "javascript:alert(1)"})
    EXPECT_FALSE(is_valid_ad_url(bad)) << bad;
}

TEST(TextRules, UtcTimesReadBackAsWritten) {
  EXPECT_EQ(utc_time_text(1'800'000'000'123), "2027-01-15T08:00:00.123Z");
  EXPECT_EQ(parse_utc_time("2027-01-15T08:00:00.123Z"), 1'800'000'000'123);
  EXPECT_EQ(parse_utc_time("2027-01-15T08:00:00Z"), 1'800'000'000'000);
  // A time without "Z" is still read as UTC.
  EXPECT_EQ(parse_utc_time("2027-01-15T08:00:00"), 1'800'000'000'000);
  // Days and hours that do not exist are refused, and a fraction needs all three digits.
  for (const char* bad : {"", "2027-01-15", "2027-02-30T00:00:00Z", "2027-01-15T24:00:00Z", "2027-01-15 08:00:00",
                          "2027-01-15T08:00:00.1Z", "+027-01-15T08:00:00Z"})
    EXPECT_FALSE(parse_utc_time(bad)) << bad;
}

}  // namespace
}  // namespace rcserver
