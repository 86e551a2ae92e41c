// Text alignments as content writes them.
#include <gtest/gtest.h>

#include "platform/ui/text.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace rc::test {
namespace {

// Checks that parse_alignment turns alignment words into a horizontal and a vertical part, and
// that a Text with an unreadable alignment still builds, logging the problem and standing at upper
// left.
TEST(TextAlignment, ReadsWordsInEitherOrderAndCase) {
  struct Case {
    const char* text;
    HAlign h;
    VAlign v;
  };
  // An axis that isn't named falls to its middle: "left" gives Left and Middle, and "center" alone
  // is centred both ways.
  const Case cases[] = {
      {"upper left", HAlign::Left, VAlign::Upper},     {"MiddleCenter", HAlign::Center, VAlign::Middle},
      {"lower right", HAlign::Right, VAlign::Lower},   {"center", HAlign::Center, VAlign::Middle},
      {"left", HAlign::Left, VAlign::Middle},          {"right middle", HAlign::Right, VAlign::Middle},
      {"upper center", HAlign::Center, VAlign::Upper}, {"LowerLeft", HAlign::Left, VAlign::Lower},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto a = parse_alignment(c.text);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->h, c.h);
    EXPECT_EQ(a->v, c.v);
  }
  // One unknown word spoils the whole text, as in "upper lefty", and known words fail too when
  // there are three of them.
  for (const char* bad : {"sideways", "upper lefty", "center center center"}) EXPECT_FALSE(parse_alignment(bad)) << bad;
}

TEST_F(UiTest, AnUnreadableAlignmentIsLoggedAndFallsBackToUpperLeft) {
  GameObject& o = build(R"({"object": {"name": "Label", "components": [{"type": "Text", "alignment": "diagonal"}]}})");
  EXPECT_TRUE(log.contains("Text on Label: unknown alignment \"diagonal\""));
  const TextAlignment a = o.get_component<Text>()->align();
  EXPECT_EQ(a.h, HAlign::Left);
  EXPECT_EQ(a.v, VAlign::Upper);
}

}  // namespace
}  // namespace rc::test
