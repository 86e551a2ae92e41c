#include "localization/say_extra.hpp"

#include "localization/extra_words.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void SayExtra::describe(Schema<SayExtra>& s) { s.field("defaultText", &SayExtra::defaultText); }

void SayExtra::on_activate() {
  text_ = get_component<Text>();
  if (text_) return;
  if (InputField* field = get_component<InputField>()) {
    field->placeholder = ExtraWords::say(defaultText);
    field->set_text(field->text());  // shows the new placeholder if the entry is empty
    return;
  }
  engine().log().error("SayExtra on " + object().name() + " has no Text or InputField on its object");
}

void SayExtra::update() {
  // Every frame, so into the text's own storage.
  if (text_) text_->text.assign(ExtraWords::said(defaultText));
}

}  // namespace rc
