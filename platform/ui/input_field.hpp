#pragma once
// A one-line text entry. A press gives it the keyboard focus; typed text (the window's text
// input) is appended up to characterLimit characters, backspace removes the last character and
// enter ends the editing. It shows its text, or the placeholder while empty and not focused,
// through the Text on its object or its first child that has one.
#include <string>

#include "platform/engine/component_ref.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class Text;

class InputField : public Component {
 public:
  std::string text_value;
  std::string placeholder;
  int characterLimit = 0;  // characters (not bytes); 0 means no limit
  vec4 placeholderColor{0.5f, 0.5f, 0.5f, 1.0f};
  CallBinding onEndEdit;

  // The field that has the keyboard focus.
  inline static Slot<InputField> focused;

  static void describe(Schema<InputField>& s);

  // Before the first frame: finds its Text and shows the text or the placeholder.
  void on_activate() override;
  // When hidden: gives the focus up.
  void on_disable() override;
  void on_pointer_down(const PointerEvent& ev) override;

  const std::string& text() const { return text_value; }
  // Replaces the text (cut to the limit) without changing the focus.
  void set_text(std::string t);
  bool is_focused() const { return focused.get() == this; }

  void focus();
  // Appends typed UTF-8 text, up to the limit; only while focused.
  void insert(const std::string& utf8);
  // Removes the last character; only while focused.
  void backspace();
  // Ends the editing: drops the focus and calls onEndEdit.
  void end_edit();

 private:
  void refresh();
  ComponentRef<Text> label_;  // the first Text below, which may be a child's
  vec4 text_color_{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace rc
