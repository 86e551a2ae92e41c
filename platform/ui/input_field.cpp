/*
 * Edits the text of whichever field holds the shared `focused` slot. Typing, backspace and
 * set_text change text_value and then call refresh, the one place that writes to the label. Focus
 * changes call it too, since the caret and the placeholder depend on the focus.
 */
#include "platform/ui/input_field.hpp"

#include "platform/engine/engine.hpp"
#include "platform/system/utf8.hpp"
#include "platform/ui/text.hpp"

namespace rc {

namespace {

// The first `limit` code points of a UTF-8 text.
std::string cut(const std::string& s, int limit) {
  if (limit <= 0) return s;
  return s.substr(0, code_points_prefix(s, std::size_t(limit)));
}

}  // namespace

void InputField::describe(Schema<InputField>& s) {
  s.field("text", &InputField::text_value)
      .field("placeholder", &InputField::placeholder)
      .field("characterLimit", &InputField::characterLimit)
      .field("placeholderColor", &InputField::placeholderColor)
      .field("onEndEdit", &InputField::onEndEdit);
}

void InputField::on_activate() {
  label_ = object().get_component_in_children<Text>();
  // Saved before the first refresh, which may put the placeholder's color on the label.
  if (label_) text_color_ = label_->color;
  text_value = cut(text_value, characterLimit);
  refresh();
}

void InputField::on_disable() {
  if (is_focused()) focused.set(nullptr);
  refresh();
}

void InputField::on_pointer_down(const PointerEvent&) { focus(); }

void InputField::set_text(std::string t) {
  text_value = cut(t, characterLimit);
  refresh();
}

void InputField::focus() {
  if (is_focused()) return;
  InputField* previous = focused.get();
  focused.set(this);
  // The slot already points to this field, so the previous one is redrawn without its caret.
  if (previous) previous->refresh();
  refresh();
}

void InputField::insert(const std::string& utf8) {
  if (!is_focused()) return;
  // The cut keeps the start: with a limit of 3, "ab" plus "cd" becomes "abc".
  text_value = cut(text_value + utf8, characterLimit);
  refresh();
}

void InputField::backspace() {
  if (!is_focused() || text_value.empty()) return;
  // The whole last character as the player sees it: a letter with its accents, a flag.
  text_value.erase(last_grapheme_start(text_value));
  refresh();
}

void InputField::end_edit() {
  if (!is_focused()) return;
  // The focus is dropped first, so the label has lost its caret by the time onEndEdit runs.
  focused.set(nullptr);
  refresh();
  engine().call(onEndEdit);
}

void InputField::refresh() {
  if (!label_) return;
  const bool show_placeholder = text_value.empty() && !is_focused();
  label_->text = show_placeholder ? placeholder : text_value + (is_focused() ? "|" : "");
  label_->color = show_placeholder ? placeholderColor : text_color_;
}

}  // namespace rc
