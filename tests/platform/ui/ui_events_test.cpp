// Pointer routing: a press goes to the topmost rectangle under it; that pointer's drags and its
// release go to the object it pressed, for each pointer on its own; buttons click.
#include <gtest/gtest.h>

#include <tuple>

#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace rc::test {
namespace {

using Events = std::vector<std::string>;

// Two 100 x 100 pads side by side at the bottom-left, a button with a caption child, and a
// pad under the button that is covered by it.
constexpr const char* kPads = R"({"object": {"name": "UI", "components": [{"type": "Canvas"}], "children": [
  {"name": "Left", "components": [
     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100]},
     {"type": "Image"}, {"type": "Probe"}]},
  {"name": "Right", "components": [
     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100],
      "anchoredPosition": [200, 0]},
     {"type": "Image"}, {"type": "Probe"}]},
  {"name": "Under", "components": [
     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100],
      "anchoredPosition": [400, 0]},
     {"type": "Image"}, {"type": "Probe"}]},
  {"name": "Go", "components": [
     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100],
      "anchoredPosition": [400, 0]},
     {"type": "Image"}, {"type": "Probe"},
     {"type": "Button", "onClick": {"target": "UI/Go", "component": "Probe", "operation": "Hit"}}],
   "children": [
     {"name": "Caption", "components": [{"type": "Text", "text": "Go"}]}]}]}})";

// The pads are built in the constructor, so each test starts with Left at x 0 to 100, Right at 200
// to 300, and Under and Go sharing 400 to 500, all 100 high from the bottom edge.
class UiEventsTest : public UiTest {
 protected:
  UiEventsTest() { build(kPads); }
};

TEST_F(UiEventsTest, DragsAndTheReleaseGoToThePressedObjectEvenOutsideIt) {
  input.pointer(1, PointerPhase::Down, {50, 50});
  frame();
  input.pointer(1, PointerPhase::Move, {250, 50});  // over Right now
  input.pointer(1, PointerPhase::Move, {700, 400});
  // Pointer input waits for the next frame. Both moves arrive in this one, and each must come out
  // as its own drag, in order, instead of being merged into the last position.
  frame();
  input.pointer(1, PointerPhase::Up, {700, 400});
  frame();
  EXPECT_EQ(probe("Left").events, (Events{"down 1 (50,50)", "drag 1 (250,50)", "drag 1 (700,400)", "up 1 (700,400)"}));
  EXPECT_TRUE(probe("Right").events.empty());
  // The release ends the hold after Left has had its "up", so the pointer is free for a new press.
  EXPECT_EQ(ui().holder(1), nullptr);
}

TEST_F(UiEventsTest, TwoPointersHoldTwoControlsAtOnce) {
  input.pointer(1, PointerPhase::Down, {50, 50});
  input.pointer(2, PointerPhase::Down, {250, 50});
  frame();
  // The two pointers' events are mixed within one frame. Pointer 2 moves again after pointer 1 is
  // released, and that drag must still reach Right: letting go of one pointer leaves the other's
  // hold alone.
  input.pointer(2, PointerPhase::Move, {260, 60});
  input.pointer(1, PointerPhase::Up, {40, 40});
  input.pointer(2, PointerPhase::Move, {270, 70});
  frame();
  EXPECT_EQ(probe("Left").events, (Events{"down 1 (50,50)", "up 1 (40,40)"}));
  EXPECT_EQ(probe("Right").events, (Events{"down 2 (250,50)", "drag 2 (260,60)", "drag 2 (270,70)"}));
  EXPECT_EQ(ui().holder(2), engine().find("Right"));
}

TEST_F(UiEventsTest, ThePressGoesToTheTopmostTargetAndACaptionPassesItToItsButton) {
  // Under, Go and Caption all cover this point. Caption has no RectTransform, so it fills Go's
  // rectangle and lies on top; it has no Button or Probe of its own, and the press ends up at its
  // parent Go, which becomes the holder.
  input.pointer(0, PointerPhase::Down, {450, 50});
  frame();
  EXPECT_TRUE(probe("Under").events.empty());
  EXPECT_EQ(probe("Go").events, (Events{"down 0 (450,50)"}));
  EXPECT_EQ(ui().holder(0), engine().find("Go"));
}

TEST_F(UiEventsTest, ARectangleThatTakesNoPressesLetsItThrough) {
  // Both flags have to be off. Caption covers the same rectangle as Go and hands its presses up to
  // it, so it could still catch the press for Go if only the Image let it through.
  engine().find("Go")->get_component<Image>()->raycastTarget = false;
  engine().find("Caption")->get_component<Text>()->raycastTarget = false;
  input.pointer(0, PointerPhase::Down, {450, 50});
  frame();
  EXPECT_EQ(probe("Under").events, (Events{"down 0 (450,50)"}));
  EXPECT_TRUE(probe("Go").events.empty());
}

TEST_F(UiEventsTest, AHigherSortOrderCanvasIsHitFirst) {
  build(R"({"object": {"name": "Overlay", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
    {"name": "Cover", "components": [{"type": "Image"}, {"type": "Probe"}]}]}})");
  // A canvas added before the pads but sorted below them.
  build(R"({"object": {"name": "Low", "components": [{"type": "Canvas", "sortOrder": -1}], "children": [
    {"name": "Floor", "components": [{"type": "Image"}, {"type": "Probe"}]}]}})");
  // Cover and Floor have no RectTransform and fill their canvases, so this point lies in Cover,
  // Left and Floor at once. Low is built last and still loses: the sort order decides, not the
  // order of creation.
  input.pointer(1, PointerPhase::Down, {50, 50});
  frame();
  EXPECT_EQ(probe("Cover").events.size(), 1u);
  EXPECT_TRUE(probe("Left").events.empty());
  EXPECT_TRUE(probe("Floor").events.empty());
}

TEST_F(UiEventsTest, AButtonClicksOnAReleaseOverItself) {
  struct Case {
    const char* what;
    bool interactable;
    vec2 release;
    bool clicked;
  };
  // Go spans x 400 to 500 and y 0 to 100, so (480,80) is a release over it and (480,200) is one
  // above it. The press at (450,50) is inside in each case.
  const Case cases[] = {
      {"release inside", true, {480, 80}, true},
      {"release outside", true, {480, 200}, false},
      {"not interactable", false, {480, 80}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe& go = probe("Go");
    // The cases share one world, so the calls recorded by the case before are dropped; an old
    // "call Hit" would otherwise count as a click in this one.
    go.events.clear();
    engine().find("Go")->get_component<Button>()->interactable = c.interactable;
    input.pointer(1, PointerPhase::Down, {450, 50});
    frame();
    input.pointer(1, PointerPhase::Up, c.release);
    frame();
    // The Probe on Go also records the press and the release, so the click is searched for among
    // the events instead of comparing the whole list. It arrives through the button's onClick,
    // which names the Probe's Hit operation.
    const bool clicked = std::find(go.events.begin(), go.events.end(), "call Hit") != go.events.end();
    EXPECT_EQ(clicked, c.clicked);
  }
}

TEST_F(UiEventsTest, ClickButtonFindsAnActiveInteractableButtonByName) {
  EXPECT_TRUE(click_button(engine(), "Go"));
  // The click runs onClick directly: no "down" or "up" is recorded, unlike a click made with a
  // pointer.
  EXPECT_EQ(probe("Go").events, (Events{"call Hit"}));
  EXPECT_FALSE(click_button(engine(), "Left"));  // no Button
  EXPECT_FALSE(click_button(engine(), "Nobody"));
  engine().find("Go")->set_active(false);
  EXPECT_FALSE(click_button(engine(), "Go"));
}

// A click by name is a finger at the button's centre: whatever lies on top there takes it.
TEST_F(UiEventsTest, AClickByNameReachesTheButtonOnlyWhereAFingerWould) {
  GameObject& cover = build(R"({"object": {"name": "Ad", "components": [{"type": "Canvas", "sortOrder": 5}],
    "children": [{"name": "AdPicture", "components": [{"type": "Image"}]}]}})");
  Image& picture = *engine().find("AdPicture")->get_component<Image>();
  GameObject& go = *engine().find("Go");
  struct Case {
    const char* what;
    bool cover_shown, cover_takes_presses;
    vec2 at;
    std::string why;  // empty: clicked
  };
  const Case cases[] = {
      {"a full-screen picture on top", true, true, {400, 0}, "Go is covered by AdPicture at (450, 50)"},
      {"a picture on top that lets presses through", true, false, {400, 0}, ""},
      {"nothing on top", false, true, {400, 0}, ""},
      {"the button's centre beyond the screen's edge",
       false,
       true,
       {760, 0},
       "the centre of Go (810, 50) is off the screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cover.set_active(c.cover_shown);
    picture.raycastTarget = c.cover_takes_presses;
    go.get_component<RectTransform>()->anchoredPosition = c.at;
    probe("Go").events.clear();
    const ClickResult r = click_button(engine(), "Go");
    EXPECT_EQ(r.why, c.why);
    EXPECT_EQ(probe("Go").events, c.why.empty() ? Events{"call Hit"} : Events{});
    // invoke calls the binding whatever covers the button.
    EXPECT_TRUE(invoke_button(engine(), "Go"));
    EXPECT_EQ(probe("Go").events.back(), "call Hit");
  }
  EXPECT_EQ(click_button(engine(), "Left").why, "no active button named Left");
}

TEST_F(UiEventsTest, APressedObjectThatIsDestroyedGetsNothingMore) {
  input.pointer(1, PointerPhase::Down, {50, 50});
  frame();
  engine().destroy(*engine().find("Left"));
  frame();  // the object goes at the end of this frame
  input.pointer(1, PointerPhase::Move, {60, 60});
  input.pointer(1, PointerPhase::Up, {60, 60});
  frame();
  // Left's Probe went away with its object, so its record can't be read any more. What can be
  // checked is that the pointer holds nothing and that its later events weren't passed to another
  // pad.
  EXPECT_EQ(ui().holder(1), nullptr);
  EXPECT_TRUE(probe("Right").events.empty());
}

// A press whose object left the drawn UI is let go at the next frame's events, whether or not
// another finger touches down in that frame.
enum class Change { Kept, Hidden, CanvasHidden, BeingDestroyed };

// The parameters are the change made to the pressed object and whether a second finger goes down
// in the same frame. Combining four changes with both answers gives eight runs.
class UiEventsLostPressTest : public UiEventsTest, public ::testing::WithParamInterface<std::tuple<Change, bool>> {};

TEST_P(UiEventsLostPressTest, APressIsLetGoOnceItsObjectIsNoLongerDrawn) {
  const auto [change, other_finger] = GetParam();
  input.pointer(1, PointerPhase::Down, {50, 50});
  frame();
  if (change == Change::Hidden) engine().find("Left")->set_active(false);
  // Left's own active flag stays set here and only its canvas is switched off, so looking at the
  // pressed object's flag alone would miss this case.
  if (change == Change::CanvasHidden) engine().find("UI")->set_active(false);
  // A destroyed object stays until the end of the frame, so the next frame's events still find
  // Left in place and must let go of it because it is on its way out.
  if (change == Change::BeingDestroyed) engine().destroy(*engine().find("Left"));
  input.pointer(1, PointerPhase::Move, {60, 60});
  if (other_finger) input.pointer(2, PointerPhase::Down, {250, 50});
  frame();
  // Kept is the comparison case: the same input with no change keeps the hold and delivers the
  // drag, which shows that the empty holder in the other cases comes from the change.
  if (change == Change::Kept) {
    ASSERT_NE(ui().holder(1), nullptr);
    EXPECT_EQ(probe("Left").events, (Events{"down 1 (50,50)", "drag 1 (60,60)"}));
  } else {
    EXPECT_EQ(ui().holder(1), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, UiEventsLostPressTest,
                         ::testing::Combine(::testing::Values(Change::Kept, Change::Hidden, Change::CanvasHidden,
                                                              Change::BeingDestroyed),
                                            ::testing::Bool()));

// A canvas drawn by a camera: the camera object can be destroyed while a finger is still down.
class UiEventsCameraTest : public UiTest {};

TEST_F(UiEventsCameraTest, APressOutlivesItsCanvasCameraWithoutReachingIt) {
  build(R"({"object": {"name": "UI", "components": [{"type": "Canvas", "camera": {"ref": "Cam"}}], "children": [
    {"name": "Cam", "components": [{"type": "Probe", "label": "camera"}]},
    {"name": "Pad", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100]},
       {"type": "Image"}, {"type": "Probe"}]}]}})");
  // Taken while Cam still exists and later used only as an address to compare with, so the test
  // never reads through it after the object is destroyed. It relies on the Probe being Cam's first
  // component.
  const Component* camera = engine().find("Cam")->components().front().get();
  input.pointer(1, PointerPhase::Down, {50, 50});
  frame();
  engine().destroy(*engine().find("Cam"));
  frame();
  input.pointer(1, PointerPhase::Move, {60, 60});
  input.pointer(1, PointerPhase::Up, {60, 60});
  frame();
  Probe& pad = probe("Pad");
  EXPECT_EQ(pad.events, (Events{"down 1 (50,50)", "drag 1 (60,60)", "up 1 (60,60)"}));
  // The press carries the canvas's camera. Once that camera is destroyed, the drag and the release
  // still reach Pad, but with a null camera instead of a dangling pointer.
  EXPECT_EQ(pad.cameras, (std::vector<const Component*>{camera, nullptr, nullptr}));
}

TEST_F(UiEventsTest, InactiveObjectsAndPressesOutsideEveryRectangleAreIgnored) {
  engine().find("Left")->set_active(false);
  input.pointer(1, PointerPhase::Down, {50, 50});
  // Each pointer is ignored for its own reason: the first presses where the inactive Left would
  // be, the second presses empty space, and the third moves over Right with no press to turn the
  // move into a drag.
  input.pointer(2, PointerPhase::Down, {700, 400});
  input.pointer(3, PointerPhase::Move, {250, 50});  // a hover, never pressed
  frame();
  EXPECT_EQ(ui().holder(1), nullptr);
  EXPECT_EQ(ui().holder(2), nullptr);
  EXPECT_TRUE(probe("Right").events.empty());
}

}  // namespace
}  // namespace rc::test
