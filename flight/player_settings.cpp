/*
 * Holds the player's choices as whole numbers, with one table supplying the preference key, limits
 * and fallback of each. A new object starts from the fallbacks, load replaces those for which the
 * store has a valid value, and set changes only the copy in memory until save writes that one
 * setting. The two free functions at the end pass the volume gains to the audio device and bend a
 * control value.
 */
#include "flight/player_settings.hpp"

#include <algorithm>
#include <string>

#include "platform/audio/audio_device.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/log.hpp"

namespace rc {

const std::array<PlayerSettingInfo, 9>& PlayerSettings::table() {
  // info() picks a row by index(setting), so each row must stand at the position its own setting's
  // index gives.
  static const std::array<PlayerSettingInfo, 9> rows = {{
      {PlayerSetting::MasterVolume, "settings.masterVolume", 0, 100, 100, 10},
      {PlayerSetting::MotorVolume, "settings.motorVolume", 0, 100, 100, 10},
      {PlayerSetting::EffectsVolume, "settings.effectsVolume", 0, 100, 100, 10},
      {PlayerSetting::Music, "settings.music", 0, 1, 1, 1},
      {PlayerSetting::TransmitterMode, "settings.transmitterMode", 1, 2, 2, 1},
      {PlayerSetting::LeftHanded, "settings.leftHanded", 0, 1, 0, 1},
      {PlayerSetting::Expo, "settings.expo", 0, 60, 0, 10},
      {PlayerSetting::TurnAssist, "settings.turnAssist", 0, 1, 0, 1},
      {PlayerSetting::Ghost, "settings.ghost", 0, 1, 1, 1},
  }};
  return rows;
}

const PlayerSettingInfo& PlayerSettings::info(PlayerSetting s) { return table()[index(s)]; }

// Takes the name without its prefix: skipping 9 characters drops "settings.", so "expo" finds
// "settings.expo". Every key in the table must keep that prefix; an unknown name gives null.
const PlayerSettingInfo* PlayerSettings::find(std::string_view name) {
  for (const PlayerSettingInfo& row : table())
    if (std::string_view(row.key).substr(9) == name) return &row;
  return nullptr;
}

PlayerSettings::PlayerSettings() {
  for (const PlayerSettingInfo& row : table()) values_[index(row.setting)] = row.fallback;
}

PlayerSettings PlayerSettings::load(PrefStore& prefs, Log* log) {
  PlayerSettings s;
  for (const PlayerSettingInfo& row : table()) {
    if (!prefs.has_key(row.key)) continue;
    // A value no integer reading gives twice (kind or range) is not the player's choice.
    const int a = prefs.get_int(row.key, row.low - 1);
    // The two reads differ only in their default. For "settings.expo" (0 to 60) an unreadable
    // value comes back as -1 and then 61, which do not match; a stored 70 matches but is out of
    // range.
    const int b = prefs.get_int(row.key, row.high + 1);
    if (a == b && a >= row.low && a <= row.high) {
      s.values_[index(row.setting)] = a;
      continue;
    }
    // A null log only silences the message: the fallback set by the constructor stays in effect
    // either way, and the stored value is left as it is.
    if (log)
      log->error({"settings: stored \"", row.key, "\" is not a whole number from ", std::to_string(row.low), " to ",
                  std::to_string(row.high), "; using ", std::to_string(row.fallback)});
  }
  return s;
}

void PlayerSettings::set(PlayerSetting s, int value) {
  const PlayerSettingInfo& row = info(s);
  values_[index(s)] = std::clamp(value, row.low, row.high);
}

bool PlayerSettings::save(PrefStore& prefs, PlayerSetting s) const { return prefs.set_int(info(s).key, get(s)); }

void apply_volumes(AudioDevice& audio, const PlayerSettings& settings) {
  audio.set_master_gain(settings.master_gain());
  audio.set_group_gain("motor", settings.motor_gain());
  audio.set_group_gain("effects", settings.effects_gain());
  audio.set_group_gain("music", settings.music_gain());
}

// Blends the straight response with a cubic one to soften the middle of the travel: with e = 0.6,
// v = 0.5 gives 0.2 + 0.075 = 0.275. The sign is kept, and 0, 1 and -1 map to themselves.
float apply_expo(float v, float e) {
  if (e == 0.0f) return v;
  return (1.0f - e) * v + e * v * v * v;
}

}  // namespace rc
