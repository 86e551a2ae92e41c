// Outside text in a log line: whatever a server or a save holds, the line is one readable line
// of bounded length.
#include "platform/system/printable.hpp"

#include <gtest/gtest.h>

namespace rc {
namespace {

using namespace std::string_literals;

TEST(Printable, ControlBytesAndBrokenUtf8AreEscapedAndGoodTextKept) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"ok", "ok"},
      {"", ""},
      // A reply that would retitle and clear the player's terminal.
      {"ok\x1b]0;pwned\x07\x1b[2J", "ok\\x1b]0;pwned\\x07\\x1b[2J"},
      {"a\nb\r\tc\x7f", "a\\x0ab\\x0d\\x09c\\x7f"},
      {"\0\xff"s, "\\x00\\xff"},
      {"Jos\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x9b\xa9", "Jos\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x9b\xa9"},
      {"\xe2\x80\xae"
       "evil",
       "\\xe2\\x80\\xaeevil"},  // a right-to-left override
      {"a\xe2\x81\xa6"
       "b",
       "a\\xe2\\x81\\xa6b"},  // a left-to-right isolate
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},                              // the one-byte CSI of C1
      {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong "/"
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a lone surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"ab\xe6\x97", "ab\\xe6\\x97"},                // cut short
      {"\x80x", "\\x80x"},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.in;
}

TEST(Printable, LongTextIsCutWithItsLengthNoted) {
  const std::string two_mb(2'000'000, '7');
  EXPECT_EQ(printable(two_mb), std::string(kPrintableBytes, '7') + "... (2000000 bytes)");
  EXPECT_EQ(printable(std::string(kPrintableBytes, 'a')), std::string(kPrintableBytes, 'a'));
  // The cut falls before a character that would not fit whole.
  EXPECT_EQ(printable("abc\xc3\xa9"
                      "d",
                      4),
            "abc... (6 bytes)");
  EXPECT_EQ(printable("abc\xc3\xa9"
                      "d",
                      5),
            "abc\xc3\xa9... (6 bytes)");
}

}  // namespace
}  // namespace rc
