// Lines from pieces and patterns: what they read, and that a line that fits is written over the
// storage it has.
#include "platform/system/text_pieces.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace rc {
namespace {

TEST(TextPieces, PatternsTakeTheirPiecesInOrder) {
  std::string out = "old text";
  const std::string word = "Rings ";
  const struct {
    std::string_view pattern;
    std::initializer_list<TextPiece> pieces;
    std::string expected;
  } cases[] = {
      {"Checkpoint {} of {} reached.", {3, 5}, "Checkpoint 3 of 5 reached."},
      {"{}{} / {}", {word, 0, 12}, "Rings 0 / 12"},
      {"{}{}", {INT_MIN, LLONG_MAX}, "-21474836489223372036854775807"},
      {"no holes", {1}, "no holes"},         // a piece left over is left out
      {"{} and {}", {"one"}, "one and {}"},  // a hole past the last piece stays
      {"{{}}", {7}, "{7}"},
      {"{} {} {}", {2.5f, 100000.0f, -0.125}, "2.5 100000 -0.125"},  // plain digits, never "1e+05"
      {"{}", {3.4028235e38f}, "340282346638528859811704183484516925440"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    write_format(out, c.pattern, c.pieces);
    EXPECT_EQ(out, c.expected) << c.pattern;
  }
  write_pieces(out, {"Checkpoint ", 1, " dari ", 5, std::string_view(" telah dicapai.")});
  EXPECT_EQ(out, "Checkpoint 1 dari 5 telah dicapai.");
}

TEST(TextPieces, ALineThatFitsIsWrittenOverItsOwnStorage) {
  TextLine line;
  const char* storage = line.str().data();
  const std::size_t room = line.str().capacity();
  EXPECT_GE(room, TextLine::kRoom);
  line.format("Invalid Checkpoint! You need to reach checkpoint {} of {} before this one, {}.", 12, 40, "pilot");
  line.write({"Load Failed: [", "INTERNAL_ERROR", ":", "Rewarded_Android", "] ", "no fill"});
  line = std::string(TextLine::kRoom, 'x');
  EXPECT_EQ(line.str(), std::string(TextLine::kRoom, 'x'));
  EXPECT_EQ(line.str().data(), storage);
  EXPECT_EQ(line.str().capacity(), room);
}

}  // namespace
}  // namespace rc
