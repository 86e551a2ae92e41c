#pragma once
// One row of the settings panel: shows a setting's value in its Text and steps it with the
// row's buttons (Down, Up; an on/off setting is 0 or 1, a mode 1 or 2). The row without a
// setting is the panel's "Show the tips again". A change is stored at once and reaches
// the sound output and the flight under way (the pads change sides at the next flight).
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class SettingRow : public Component {
 public:
  std::string setting;  // the key's name without "settings." ("masterVolume", "expo", ...)
  ObjectRef value;      // a Text for the value

  static void describe(Schema<SettingRow>& s);
  // Before the first frame: shows the stored value.
  void on_activate() override;
  void Down();
  void Up();
  // The tips start again: at once in a flight, else at the next one.
  void ShowTipsAgain();
  // The text the row shows for a value ("80 %", "On", "Mode 2"), translated.
  std::string shown(int v) const;

 private:
  void change(int delta);
  void show();
};

}  // namespace rc
