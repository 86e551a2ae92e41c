#pragma once
// The flight's pause: the HUD's pause button, escape (also the phone's back key), a window
// that loses the focus and the game going to the background (and coming back) open the pause
// panel and hold the game's time still, so physics, the
// countdown and every scaled wait stand still (a house ad on show holds it too; Resume lets go
// of the pause's hold only). The hold goes with the flight scene. The panel resumes, restarts the
// same flight or mission, goes to the menu, or shows the settings.
#include "platform/engine/engine.hpp"

namespace rc {

class PauseMenu : public Component {
 public:
  ObjectRef panel;          // shown while paused
  ObjectRef settingsPanel;  // inside the panel, shown by Settings
  bool paused = false;

  static void describe(Schema<PauseMenu>& s);

  // Before the first frame: hides the panel and notes the focus losses and backgrounds so far.
  void on_activate() override;
  // Every frame (also while paused): escape toggles the pause; a lost focus, the background
  // and the way back from it pause.
  void update() override;

  void Pause();
  void Resume();
  // The same flight again: the flight scene loads anew with the same mission or airplane.
  void Restart();
  void Menu();
  // Shows or hides the settings inside the panel.
  void Settings();

 private:
  void show(bool on);
  unsigned focus_losses_ = 0, backgrounds_ = 0, foregrounds_ = 0;
};

}  // namespace rc
