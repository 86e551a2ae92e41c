/*
 * Steps one stored player setting and shows its value. A press loads the settings from the
 * preferences, changes the one this row names, saves it and then hands the new values to the sound
 * output and the flight's controls if they exist. The row keeps no value of its own: show reads
 * the preferences again, so the text is what was stored.
 */
#include "guide/setting_row.hpp"

#include "flight/player_settings.hpp"
#include "flight/rc_joystick.hpp"
#include "flight/rc_throttle.hpp"
#include "flight/rc_toy.hpp"
#include "guide/flight_hints.hpp"
#include "localization/extra_words.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void SettingRow::describe(Schema<SettingRow>& s) {
  s.field("setting", &SettingRow::setting)
      .field("value", &SettingRow::value)
      .operation("Down", &SettingRow::Down)
      .operation("Up", &SettingRow::Up)
      .operation("ShowTipsAgain", &SettingRow::ShowTipsAgain);
}

void SettingRow::on_activate() {
  // An empty name is allowed, since the row for the tips has no setting; only a name that matches
  // nothing is logged.
  if (!setting.empty() && !PlayerSettings::find(setting))
    engine().log().error({"SettingRow: no setting \"", setting, "\""});
  show();
}

void SettingRow::Down() { change(-1); }
void SettingRow::Up() { change(1); }

// With FlightHints present the call goes straight to it; otherwise clearing the stored mark is
// enough for the tips to count as unseen.
void SettingRow::ShowTipsAgain() {
  if (FlightHints* hints = FlightHints::instance.get())
    hints->ShowTipsAgain();
  else
    engine().service<PrefStore>().set_int(FlightHints::kSeenKey, 0);
}

void SettingRow::change(int delta) {
  const PlayerSettingInfo* row = PlayerSettings::find(setting);
  if (!row) return;
  PrefStore& prefs = engine().service<PrefStore>();
  // Loaded afresh at each press, so a change made by another row since the last one is not
  // overwritten with an old value.
  PlayerSettings s = PlayerSettings::load(prefs, nullptr);
  // delta is -1 or 1 and the row's own step gives the size: with a step of 10, Up asks for 90 from
  // 80.
  s.set(row->setting, s.get(row->setting) + delta * row->step);
  s.save(prefs, row->setting);
  if (AudioDevice* audio = engine().find_service<AudioDevice>()) apply_volumes(*audio, s);
  // The flight under way flies with the new controls from its next step.
  if (RCJoystick* stick = RCJoystick::instance.get()) {
    stick->modeOne = s.mode_one();
    stick->expo = s.expo();
  }
  // Stick and throttle take the same mode and expo, so both must be updated together or the two
  // pads would disagree. Each is skipped when it has no instance, as the panel may be open without
  // a flight.
  if (RCThrottle* throttle = RCThrottle::instance.get()) {
    throttle->modeOne = s.mode_one();
    throttle->expo = s.expo();
  }
  if (RCToy* toy = RCToy::instance.get()) toy->turnAssist = s.turn_assist() ? RCToy::kTurnAssistOn : 0.0f;
  show();
}

std::string SettingRow::shown(int v) const {
  const PlayerSettingInfo* row = PlayerSettings::find(setting);
  if (!row) return "";
  // The mode is told by its identity and an on/off setting by its upper limit of 1. Whatever
  // remains is taken as a percentage, so a new setting with another unit needs its own case here.
  if (row->setting == PlayerSetting::TransmitterMode) return ExtraWords::say("Mode ") + std::to_string(v);
  if (row->high == 1) return ExtraWords::say(v != 0 ? "On" : "Off");
  return std::to_string(v) + " %";
}

void SettingRow::show() {
  const PlayerSettingInfo* row = PlayerSettings::find(setting);
  Text* t = value ? value->get_component<Text>() : nullptr;
  if (!row || !t) return;
  t->set_text(shown(PlayerSettings::load(engine().service<PrefStore>(), nullptr).get(row->setting)));
}

}  // namespace rc
