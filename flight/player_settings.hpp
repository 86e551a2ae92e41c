#pragma once
// The player's own settings (sound, controls), kept in the preference store under keys of the
// game's own (docs/prefs.md). Each is a whole number with a range; a stored value of the wrong
// kind or out of range reads as its default, with a log line, and the defaults fly and sound as
// the game did before it had settings.
#include <array>
#include <string_view>

namespace rc {

class AudioDevice;
class Log;
class PrefStore;

enum class PlayerSetting {
  MasterVolume,
  MotorVolume,
  EffectsVolume,
  Music,
  TransmitterMode,
  LeftHanded,
  Expo,
  TurnAssist,
  Ghost
};

struct PlayerSettingInfo {
  PlayerSetting setting;
  const char* key;
  int low, high, fallback, step;
};

class PlayerSettings {
 public:
  static const std::array<PlayerSettingInfo, 9>& table();
  static const PlayerSettingInfo& info(PlayerSetting s);
  // Looked up by the key's name without its "settings." prefix ("masterVolume"); null when unknown.
  static const PlayerSettingInfo* find(std::string_view name);

  // All defaults.
  PlayerSettings();
  // Reads every setting; a bad stored value gives the default and one log line (log may be null).
  static PlayerSettings load(PrefStore& prefs, Log* log);

  int get(PlayerSetting s) const { return values_[index(s)]; }
  // Clamped into the setting's range.
  void set(PlayerSetting s, int value);
  // Stores one setting at once.
  bool save(PrefStore& prefs, PlayerSetting s) const;

  // Gains 0..1 for the sound groups.
  float master_gain() const { return float(get(PlayerSetting::MasterVolume)) / 100.0f; }
  float motor_gain() const { return float(get(PlayerSetting::MotorVolume)) / 100.0f; }
  float effects_gain() const { return float(get(PlayerSetting::EffectsVolume)) / 100.0f; }
  float music_gain() const { return get(PlayerSetting::Music) != 0 ? 1.0f : 0.0f; }
  bool mode_one() const { return get(PlayerSetting::TransmitterMode) == 1; }
  bool left_handed() const { return get(PlayerSetting::LeftHanded) != 0; }
  // 0..0.6
  float expo() const { return float(get(PlayerSetting::Expo)) / 100.0f; }
  bool turn_assist() const { return get(PlayerSetting::TurnAssist) != 0; }
  // The ghost of the mission's best flight flies alongside.
  bool ghost() const { return get(PlayerSetting::Ghost) != 0; }

 private:
  static std::size_t index(PlayerSetting s) { return std::size_t(s); }
  std::array<int, 9> values_{};
};

// The volumes to the sound output: master as its gain, the others as the gains of the groups
// "motor", "effects" and "music".
void apply_volumes(AudioDevice& audio, const PlayerSettings& settings);

// The radio-control expo curve: (1 - e) * v + e * v^3 for v in -1..1; e = 0 gives v itself.
float apply_expo(float v, float e);

}  // namespace rc
