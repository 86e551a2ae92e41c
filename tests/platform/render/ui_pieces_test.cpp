// The text field and the scrolling list, driven as the window drives them.
#include <gtest/gtest.h>

#include "platform/render/render_components.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_list.hpp"
#include "platform/ui/text.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace rc::test {
namespace {

class UiPiecesTest : public UiTest {
 protected:
  UiPiecesTest() { register_render_components(registry); }
};

TEST_F(UiPiecesTest, TextFieldTypesUpToItsLimitAndEndsOnEnter) {
  build(R"({"object": {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Nick", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 40]},
      {"type": "Image"},
      {"type": "InputField", "placeholder": "Nickname", "characterLimit": 4,
       "onEndEdit": {"target": "Nick", "component": "Probe", "operation": "Hit"}},
      {"type": "Probe"}],
     "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}})");
  auto& field = *engine().find("Nick")->get_component<InputField>();
  const Text& label = *engine().find("Label")->get_component<Text>();
  EXPECT_EQ(label.text, "Nickname");
  field.insert("ignored");  // not focused yet
  EXPECT_EQ(field.text(), "");

  input.pointer(0, PointerPhase::Down, {400, 240});  // a press on the field focuses it
  frame();
  ASSERT_TRUE(field.is_focused());
  field.insert("b\xC3\xA9");
  field.insert("bxyz");
  EXPECT_EQ(field.text(),
            "b\xC3\xA9"
            "bx");  // four characters, the é counting as one
  field.backspace();
  field.backspace();
  EXPECT_EQ(field.text(), "b\xC3\xA9");
  field.backspace();
  EXPECT_EQ(field.text(), "b");
  // A backspace takes the whole character the player sees: a letter with the accent typed after it.
  field.insert("ae\xCC\x81");
  field.backspace();
  EXPECT_EQ(field.text(), "ba");
  field.end_edit();
  EXPECT_FALSE(InputField::focused);
  EXPECT_EQ(label.text, "ba");
  EXPECT_EQ(probe("Nick").events.back(), "call Hit");
  field.set_text("");
  EXPECT_EQ(label.text, "Nickname");
}

TEST_F(UiPiecesTest, ListStacksRowsFromTheTopAndScrollsWithinItsContent) {
  build(R"({"object": {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "List", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 100]},
      {"type": "Image"},
      {"type": "ScrollList", "spacing": 10}],
     "children": [
      {"name": "R0", "components": [{"type": "RectTransform", "sizeDelta": [0, 40]}]},
      {"name": "R1", "components": [{"type": "RectTransform", "sizeDelta": [0, 40]}]},
      {"name": "Off", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [0, 40]}]},
      {"name": "R2", "components": [{"type": "RectTransform", "sizeDelta": [0, 40]}]}]}]}})");
  auto& list = *engine().find("List")->get_component<ScrollList>();
  frame();
  EXPECT_FLOAT_EQ(list.content_height(), 140.0f);
  const auto top = [&](const char* row) {
    return engine().find(row)->get_component<RectTransform>()->canvas_rect().max().y;
  };
  // The list spans y 190..290 on the 800 x 480 layout.
  EXPECT_FLOAT_EQ(top("R0"), 290.0f);
  EXPECT_FLOAT_EQ(top("R1"), 240.0f);
  EXPECT_FLOAT_EQ(top("R2"), 190.0f);
  EXPECT_FLOAT_EQ(engine().find("R1")->get_component<RectTransform>()->rect_size().x, 200.0f);

  // Dragging up by 30 pixels moves the rows up by 30; a drag far past the end stops at 40.
  input.pointer(0, PointerPhase::Down, {400, 200});
  input.pointer(0, PointerPhase::Move, {400, 230});
  frame();
  EXPECT_FLOAT_EQ(list.scrollPosition, 30.0f);
  EXPECT_FLOAT_EQ(top("R0"), 320.0f);
  input.pointer(0, PointerPhase::Move, {400, 900});
  input.pointer(0, PointerPhase::Up, {400, 900});
  frame();
  EXPECT_FLOAT_EQ(list.scrollPosition, 40.0f);

  // The wheel turned away from the player brings the first rows back; outside the list it does nothing.
  EXPECT_FALSE(ScrollList::wheel_at(engine(), {10, 10}, 1.0f));
  EXPECT_TRUE(ScrollList::wheel_at(engine(), {400, 240}, 1.0f));
  EXPECT_FLOAT_EQ(list.scrollPosition, 0.0f);
}

}  // namespace
}  // namespace rc::test
