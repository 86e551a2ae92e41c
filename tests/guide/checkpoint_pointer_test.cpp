// The way to the next ring: an arrow at the free middle's edge while the ring is outside it or
// behind the camera, none while it is in view; the distance beside the ring counter.
#include "guide/checkpoint_pointer.hpp"

#include <algorithm>

#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_layout.hpp"
#include "tests/guide/guide_fixture.hpp"

namespace rc::test {
namespace {

TEST(CheckpointPointerGlyphs, EachDirectionOnTheScreenGetsItsArrow) {
  struct Case {
    vec2 direction;
    const char* arrow;
  };
  for (const Case& c : {Case{{1, 0}, "→"}, Case{{1, 1}, "↗"}, Case{{0, 1}, "↑"}, Case{{-1, 0.9f}, "↖"},
                        Case{{-1, 0}, "←"}, Case{{-1, -1}, "↙"}, Case{{0.1f, -1}, "↓"}, Case{{1, -1}, "↘"}})
    EXPECT_STREQ(CheckpointPointer::glyph_for(c.direction), c.arrow) << c.direction.x << ", " << c.direction.y;
}

TEST_F(GuideTest, AnArrowAtTheEdgePointsToARingOutOfViewAndGoesWhenItIsInView) {
  start(2, false);
  click("PlayMissionButton");
  seconds(1);
  EXPECT_FALSE(shown("RingArrow")) << "the first ring lies ahead, in view";
  EXPECT_EQ(text_of("RingDistance"), "30 m");

  // Paused, so the chase camera stays where it is put: looking back, then to the right.
  click("PauseButton");
  game->step_frames(1);
  GameObject* cam = engine().find("OutsideCamera");
  ASSERT_NE(cam, nullptr);
  const vec3 ring = engine().find_with_tag("Checkpoint")->transform().position();
  // From 5 m before the ring, looking back, to the left and to the right.
  cam->transform().set_position(ring + vec3(0, 0, -5));
  struct Case {
    vec3 look;
    const char* arrow;
  };
  for (const Case& c : {Case{{0, 0, -1}, "↓"}, Case{{-1, 0, 0}, "→"}, Case{{1, 0, 0}, "←"}}) {
    cam->transform().set_rotation(look_rotation(c.look));
    game->step_frames(1);
    ASSERT_TRUE(shown("RingArrow")) << c.arrow;
    EXPECT_EQ(text_of("RingArrow"), c.arrow);
    // On the border of the part of the screen the HUD leaves free, inside it.
    const UiRect area = layout_rect(*engine().find("ArrowArea"));
    const UiRect own = layout_rect(*engine().find("RingArrow"));
    const float inside = std::min(
        {own.min.x - area.min.x, area.max().x - own.max().x, own.min.y - area.min.y, area.max().y - own.max().y});
    EXPECT_NEAR(inside, 0.0f, 0.5f) << "at the free middle's edge";
  }
  cam->transform().set_rotation(look_rotation(ring - cam->transform().position()));
  game->step_frames(1);
  EXPECT_FALSE(shown("RingArrow"));
}

}  // namespace
}  // namespace rc::test
