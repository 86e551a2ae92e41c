// UI geometry: anchors, pivots and sizes inside the parent, the canvas's scaling to the screen,
// and the conversions between screen points and rectangles.
#include "platform/ui/ui_layout.hpp"

#include <gtest/gtest.h>

#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace rc::test {
namespace {

// Checks UI geometry in growing steps: one rectangle placed in its parent, the reference layout
// fitted to a screen, then both together for objects nested under a canvas. Rectangles are a
// lower-left corner and a size, with y pointing up. The tests on built objects set the screen size
// before they convert, since the scale follows from it. The last ones cover conversions that have
// no answer and the order in which objects are drawn.
void expect_rect(const UiRect& r, vec2 min, vec2 size) {
  EXPECT_FLOAT_EQ(r.min.x, min.x);
  EXPECT_FLOAT_EQ(r.min.y, min.y);
  EXPECT_FLOAT_EQ(r.size.x, size.x);
  EXPECT_FLOAT_EQ(r.size.y, size.y);
}

TEST(RectLayout, AnchorsPivotSizeAndPositionInsideTheParent) {
  struct Case {
    const char* what;
    vec2 anchor_min, anchor_max, pivot, size_delta, position;
    vec2 min, size;
  };
  // The parent doesn't start at the origin, so a result that leaves out the parent's corner fails.
  const UiRect parent{{100, 50}, {400, 200}};
  // The size is the anchors' share of the parent plus sizeDelta. The pivot lies at its own share
  // between the anchors, moved by the position, and the corner follows from it. For the bottom
  // strip: width 400 * 1 + 0 = 400, height 0 + 30 = 30, pivot at (300, 50 + 5), corner at (300 -
  // 0.5 * 400, 55) = (100, 55).
  const Case cases[] = {
      {"centred", {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {100, 60}, {0, 0}, {250, 120}, {100, 60}},
      {"centred and moved", {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {100, 60}, {10, -20}, {260, 100}, {100, 60}},
      {"lower-right pivot at the lower-right corner",
       {1, 0},
       {1, 0},
       {1, 0},
       {160, 160},
       {-24, 24},
       {316, 74},
       {160, 160}},
      {"lower-right pivot at the lower-left corner",
       {0, 0},
       {0, 0},
       {1, 0},
       {160, 160},
       {184, 24},
       {124, 74},
       {160, 160}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5, 0.5}, {-20, -40}, {0, 0}, {110, 70}, {380, 160}},
      {"bottom strip, pivot at its bottom", {0, 0}, {1, 0}, {0.5, 0}, {0, 30}, {0, 5}, {100, 55}, {400, 30}},
      {"stretched, moved by its pivot's share", {0, 0}, {1, 1}, {1, 1}, {-100, 0}, {0, 0}, {200, 50}, {300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform rt;
    rt.anchorMin = c.anchor_min;
    rt.anchorMax = c.anchor_max;
    rt.pivot = c.pivot;
    rt.sizeDelta = c.size_delta;
    rt.anchoredPosition = c.position;
    expect_rect(rt.rect_in(parent), c.min, c.size);
  }
}

// The reference layout is scaled by the smaller ratio of the safe area to 800 x 480, and the
// canvas's rectangle covers the whole safe area: wider screens give it more room to the sides.
TEST(CanvasPlacement, ScalesTheLayoutByTheSmallerRatioAndStretchesTheCanvasOverTheSafeArea) {
  struct Case {
    vec2 screen;
    SafeInsets insets;
    float scale;
    vec2 offset, area;
  };
  const Case cases[] = {
      {{800, 480}, {}, 1.0f, {0, 0}, {800, 480}},
      {{1600, 960}, {}, 2.0f, {0, 0}, {800, 480}},
      {{1000, 480}, {}, 1.0f, {0, 0}, {1000, 480}},
      {{800, 600}, {}, 1.0f, {0, 0}, {800, 600}},
      {{400, 480}, {}, 0.5f, {0, 0}, {800, 960}},
      {{2340, 1080}, {}, 2.25f, {0, 0}, {1040, 480}},
      // A notch on the left and a bar at the bottom.
      {{2340, 1080}, {90, 0, 0, 54}, 2.1375f, {90, 54}, {2250 / 2.1375f, 480}},
      {{0, 0}, {}, 0.0f, {0, 0}, {800, 480}},
      {{800, 480}, {500, 0, 500, 0}, 0.0f, {500, 0}, {800, 480}},  // insets past the middle: nothing left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y << " inset " << c.insets.left);
    const CanvasPlacement p = Canvas::placement_for(c.screen, c.insets);
    EXPECT_FLOAT_EQ(p.scale, c.scale);
    EXPECT_FLOAT_EQ(p.offset.x, c.offset.x);
    EXPECT_FLOAT_EQ(p.offset.y, c.offset.y);
    EXPECT_NEAR(p.area.x, c.area.x, 1e-3f);
    EXPECT_NEAR(p.area.y, c.area.y, 1e-3f);
  }
}

constexpr const char* kPanel = R"({"object": {"name": "UI", "components": [{"type": "Canvas"}], "children": [
  {"name": "Panel", "components": [
     {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
      "sizeDelta": [200, 100], "anchoredPosition": [-20, 20]}],
   "children": [
     {"name": "Knob", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [40, 40],
         "anchoredPosition": [30, -10]}]},
     {"name": "Fill"}]}]}})";

TEST_F(UiTest, NestedRectanglesFollowTheCanvasOnAWiderScreen) {
  build(kPanel);
  input.set_screen_size({2000, 960});  // scale 2: the canvas is 1000 x 480 reference units
  const auto panel = screen_rect_of(engine(), "Panel");
  const auto knob = screen_rect_of(engine(), "Knob");
  const auto fill = screen_rect_of(engine(), "Fill");
  ASSERT_TRUE(panel && knob && fill);
  expect_rect(*panel, {2 * 780, 40}, {400, 200});  // still 20 units from the right edge
  // The knob's centre is 30, -10 reference units from the panel's centre.
  expect_rect(*knob, {2 * (880 + 30 - 20), 2 * (70 - 10 - 20)}, {80, 80});
  // Inside the safe area: a notch of 100 px on the right moves the panel in by as much.
  input.set_safe_insets({0, 0, 100, 0});
  expect_rect(*screen_rect_of(engine(), "Panel"), {2 * 780 - 100, 40}, {400, 200});
  input.set_safe_insets({});
  // An object without a RectTransform covers its parent's rectangle.
  expect_rect(*fill, panel->min, panel->size);
}

TEST_F(UiTest, ScreenPointsConvertToPivotRelativeReferenceUnitsAndBack) {
  GameObject& root = build(kPanel);
  input.set_screen_size({1600, 960});
  GameObject* panel = root.find_child("Panel");
  const auto& rt = *panel->get_component<RectTransform>();

  // The point is given as fractions of the rectangle, so (1, 0) is the lower-right corner. That is
  // also the panel's pivot, which is why converting it back gives (0, 0).
  const auto corner = rect_point_to_screen(*panel, {1, 0});
  ASSERT_TRUE(corner);
  EXPECT_FLOAT_EQ(corner->x, 2 * 780.0f);
  EXPECT_FLOAT_EQ(corner->y, 2 * 20.0f);
  const auto at_pivot = screen_to_local(rt, *corner, nullptr);
  ASSERT_TRUE(at_pivot);
  EXPECT_FLOAT_EQ(at_pivot->x, 0.0f);
  EXPECT_FLOAT_EQ(at_pivot->y, 0.0f);

  const auto centre = screen_to_local(rt, *rect_point_to_screen(*panel, {0.5f, 0.5f}), nullptr);
  ASSERT_TRUE(centre);
  // Measured from the pivot in reference units: the centre of a 200 x 100 panel is 100 to the left
  // and 50 up, although on this screen it is 200 and 100 pixels away.
  EXPECT_FLOAT_EQ(centre->x, -100.0f);
  EXPECT_FLOAT_EQ(centre->y, 50.0f);
  EXPECT_FLOAT_EQ(rt.rect_size().x, 200.0f);
}

TEST_F(UiTest, ConversionFailsWithoutACanvasOrWithAZeroScale) {
  GameObject& root = build(kPanel);
  // Loose has a RectTransform but no canvas above it, so there is no scale to convert with, and
  // each function answers with an empty result instead of a made-up position.
  GameObject& loose = engine().create_object("Loose");
  auto& loose_rt = loose.add_component<RectTransform>();
  EXPECT_FALSE(screen_to_local(loose_rt, {10, 10}, nullptr));
  EXPECT_FALSE(screen_rect(loose));
  EXPECT_FALSE(rect_point_to_screen(loose, {0.5f, 0.5f}));
  EXPECT_FALSE(screen_rect_of(engine(), "Nobody"));

  // An empty screen makes the scale 0, and going from screen to local units would divide by it.
  input.set_screen_size({0, 0});
  EXPECT_FALSE(screen_to_local(*root.find_child("Panel")->get_component<RectTransform>(), {10, 10}, nullptr));
}

TEST_F(UiTest, DrawOrderFollowsSortOrderThenTheHierarchyAndSkipsInactiveObjects) {
  build(R"({"object": {"name": "Top", "components": [{"type": "Canvas", "sortOrder": 5}],
            "children": [{"name": "T1"}]}})");
  build(R"({"object": {"name": "Base", "components": [{"type": "Canvas"}],
            "children": [{"name": "B1", "children": [{"name": "B11"}]}, {"name": "B2", "active": false},
                         {"name": "B3"}]}})");
  build(R"({"object": {"name": "NotUi"}})");
  std::vector<std::string> names;
  for (GameObject* o : ui_draw_order(engine())) names.push_back(o->name());
  // Parents come before their children and a whole branch before the next sibling, so later
  // entries are drawn on top. Top was built first but comes last because of its sort order; the
  // inactive B2 and NotUi, which has no canvas, are left out.
  EXPECT_EQ(names, (std::vector<std::string>{"Base", "B1", "B11", "B3", "Top", "T1"}));
}

}  // namespace
}  // namespace rc::test
