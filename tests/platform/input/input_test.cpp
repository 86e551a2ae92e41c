// Input as the game reads it: pointers and touches, and the named axes fed by a script, a
// gamepad and the keyboard.
#include "platform/input/input.hpp"

#include <gtest/gtest.h>

namespace rc {
namespace {

TEST(InputAxes, TheLargestContributionInSizeWins) {
  Input in;
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
  in.set_axis("Horizontal", 0.3f);
  in.set_device_axis("Horizontal", -0.6f);
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), -0.6f);
  in.set_key(Key::Right, true);
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1.0f);
  in.set_key(Key::Right, false);
  in.set_device_axis("Horizontal", 0.0f);
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.3f);
  in.set_axis("Vertical", 7.0f);  // clamped
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 1.0f);
}

TEST(InputAxes, ArrowsAndLettersFeedTheirAxes) {
  struct Case {
    std::vector<Key> keys;
    float horizontal, vertical;
  };
  const Case cases[] = {
      {{Key::Left}, -1, 0},
      {{Key::A}, -1, 0},
      {{Key::D}, 1, 0},
      {{Key::Up}, 0, 1},
      {{Key::W}, 0, 1},
      {{Key::S}, 0, -1},
      {{Key::Down, Key::Left}, -1, -1},
      {{Key::Left, Key::Right}, 0, 0},  // opposite keys cancel
      {{Key::A, Key::Left}, -1, 0},     // two keys on one side are still one step
  };
  for (const Case& c : cases) {
    Input in;
    for (Key k : c.keys) in.set_key(k, true);
    EXPECT_EQ(in.axis("Horizontal"), c.horizontal);
    EXPECT_EQ(in.axis("Vertical"), c.vertical);
  }
}

TEST(InputPointers, FingersAreTrackedOnTheirOwnAndTheMouseIsNoTouch) {
  Input in;
  in.pointer(0, PointerPhase::Down, {5, 6});
  in.pointer(1, PointerPhase::Down, {10, 20});
  in.pointer(2, PointerPhase::Down, {30, 40});
  in.pointer(1, PointerPhase::Move, {11, 21});
  EXPECT_EQ(in.touch_count(), 2);
  EXPECT_EQ(in.touch(0)->position, vec2(11, 21));
  EXPECT_EQ(in.touch(1)->id, 2);
  EXPECT_FALSE(in.touch(2));
  EXPECT_TRUE(in.mouse_down());
  EXPECT_EQ(in.pointer_position(0), vec2(5, 6));

  in.pointer(1, PointerPhase::Up, {11, 21});
  EXPECT_EQ(in.touch_count(), 1);
  EXPECT_FALSE(in.pointer_position(1));
  EXPECT_EQ(in.take_events().size(), 5u);
  EXPECT_TRUE(in.take_events().empty());
}

TEST(InputEvents, TextKeysAndWheelQueueInOrderWithThePointers) {
  Input in;
  in.pointer(0, PointerPhase::Move, {40, 50});
  in.type_text("ab");
  in.press_key(UiKey::Escape);
  in.wheel(-2.5f);
  EXPECT_FALSE(in.key_pressed(UiKey::Escape));  // not until the UI takes the events
  const auto events = in.take_events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].kind, InputEvent::Kind::Text);
  EXPECT_EQ(events[1].text, "ab");
  EXPECT_EQ(events[2].kind, InputEvent::Kind::Key);
  EXPECT_EQ(events[3].kind, InputEvent::Kind::Wheel);
  EXPECT_EQ(events[3].position, vec2(40, 50));  // where the mouse was
  EXPECT_FLOAT_EQ(events[3].notches, -2.5f);
  EXPECT_TRUE(in.key_pressed(UiKey::Escape));
  EXPECT_FALSE(in.key_pressed(UiKey::Enter));
  in.take_events();  // the next frame
  EXPECT_FALSE(in.key_pressed(UiKey::Escape));
}

TEST(InputPointers, ReleaseAllLetsGoOfEveryHeldPointer) {
  Input in;
  in.pointer(0, PointerPhase::Down, {1, 1});
  in.pointer(3, PointerPhase::Down, {2, 2});
  in.pointer(4, PointerPhase::Down, {3, 3});
  in.take_events();
  in.release_all();
  EXPECT_EQ(in.touch_count(), 0);
  EXPECT_FALSE(in.mouse_down());
  const auto ups = in.take_events();
  ASSERT_EQ(ups.size(), 3u);
  for (const auto& u : ups) EXPECT_EQ(u.phase, PointerPhase::Up);
  EXPECT_EQ(ups[2].position, vec2(3, 3));
}

TEST(InputPointers, OneFingerAtATimeDrivesTheMousePosition) {
  Input in;
  in.pointer(0, PointerPhase::Move, {5, 5});
  in.pointer(1, PointerPhase::Down, {10, 10});  // the first finger down takes it
  in.pointer(2, PointerPhase::Down, {20, 20});
  EXPECT_EQ(in.mouse_position(), vec2(10, 10));
  in.pointer(2, PointerPhase::Move, {25, 25});
  EXPECT_EQ(in.mouse_position(), vec2(10, 10));  // the others leave it alone
  in.pointer(1, PointerPhase::Move, {11, 11});
  EXPECT_EQ(in.mouse_position(), vec2(11, 11));

  in.lead_mouse(2);  // a touch area hands it to the finger that pressed it
  EXPECT_EQ(in.mouse_position(), vec2(25, 25));
  in.pointer(1, PointerPhase::Move, {12, 12});
  in.pointer(2, PointerPhase::Move, {26, 26});
  EXPECT_EQ(in.mouse_position(), vec2(26, 26));
  in.lead_mouse(7);  // not down: nothing changes
  in.pointer(2, PointerPhase::Up, {27, 27});
  EXPECT_EQ(in.mouse_position(), vec2(27, 27));  // it stays where the driver let go

  in.pointer(1, PointerPhase::Move, {13, 13});
  EXPECT_EQ(in.mouse_position(), vec2(27, 27));  // a finger already down does not take over
  in.pointer(3, PointerPhase::Down, {30, 30});
  EXPECT_EQ(in.mouse_position(), vec2(30, 30));  // the next one down does
  in.pointer(0, PointerPhase::Move, {40, 40});
  EXPECT_EQ(in.mouse_position(), vec2(40, 40));  // a real mouse still moves it
  in.release_all();
  in.pointer(4, PointerPhase::Down, {50, 50});
  EXPECT_EQ(in.mouse_position(), vec2(50, 50));
}

}  // namespace
}  // namespace rc
