/*
 * Replaces the default text of the SayExtra on the same object when the loaded player settings say
 * mode one; otherwise changes nothing.
 */
#include "guide/mode_one_label.hpp"

#include "flight/player_settings.hpp"
#include "localization/say_extra.hpp"
#include "platform/prefs/pref_store.hpp"

namespace rc {

void ModeOneLabel::describe(Schema<ModeOneLabel>& s) { s.field("modeOneText", &ModeOneLabel::modeOneText); }

void ModeOneLabel::on_activate() {
  SayExtra* say = get_component<SayExtra>();
  if (say && PlayerSettings::load(engine().service<PrefStore>(), nullptr).mode_one()) say->defaultText = modeOneText;
}

}  // namespace rc
