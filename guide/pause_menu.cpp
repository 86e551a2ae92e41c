/*
 * Turns escape, a lost focus and trips to the background into a held game clock and a visible
 * panel. Pause and Resume each change the flag, the clock's hold and the panel together, and
 * update, Restart and Menu go through them. Focus and background events are read as counters, so
 * update acts when a counter differs from the copy kept here.
 */
#include "guide/pause_menu.hpp"

#include "platform/input/input.hpp"
#include "platform/system/app_lifecycle.hpp"
#include "platform/system/settings.hpp"

namespace rc {

void PauseMenu::describe(Schema<PauseMenu>& s) {
  s.field("panel", &PauseMenu::panel)
      .field("settingsPanel", &PauseMenu::settingsPanel)
      .operation("Pause", &PauseMenu::Pause)
      .operation("Resume", &PauseMenu::Resume)
      .operation("Restart", &PauseMenu::Restart)
      .operation("Menu", &PauseMenu::Menu)
      .operation("Settings", &PauseMenu::Settings);
}

void PauseMenu::on_activate() {
  show(false);
  // Starting from the counts so far keeps an event from before this activation from opening the
  // panel on the first frame.
  focus_losses_ = engine().service<Input>().focus_losses();
  if (const AppLifecycle* life = engine().find_service<AppLifecycle>()) {
    backgrounds_ = life->backgrounds();
    foregrounds_ = life->foregrounds();
  }
}

void PauseMenu::update() {
  const Input& input = engine().service<Input>();
  if (input.key_pressed(UiKey::Escape)) {
    if (paused)
      Resume();
    else
      Pause();
  }
  if (input.focus_losses() != focus_losses_) {
    // Noted before the setting is read, so a loss ignored under "0" is not met again next frame. A
    // value other than "0", even an empty one, pauses.
    focus_losses_ = input.focus_losses();
    // The class is named here in full: PauseMenu::Settings is the button operation.
    if (engine().service<rc::Settings>().value("pause.on_focus_loss") != "0") Pause();
  }
  // The player comes back to the pause panel, whatever it was before.
  if (const AppLifecycle* life = engine().find_service<AppLifecycle>();
      life && (life->backgrounds() != backgrounds_ || life->foregrounds() != foregrounds_)) {
    backgrounds_ = life->backgrounds();
    foregrounds_ = life->foregrounds();
    if (!paused) Pause();
  }
}

void PauseMenu::Pause() {
  paused = true;
  engine().hold_time(*this);
  show(true);
}

void PauseMenu::Resume() {
  paused = false;
  engine().release_time(*this);
  show(false);
}

void PauseMenu::Restart() {
  Resume();
  engine().load_scene("Flight");
}

void PauseMenu::Menu() {
  Resume();
  engine().load_scene("Menu");
}

void PauseMenu::Settings() {
  if (settingsPanel) settingsPanel->set_active(!settingsPanel->active_self());
}

void PauseMenu::show(bool on) {
  if (panel) panel->set_active(on);
  // The settings close with the panel, so the next pause opens without them.
  if (settingsPanel && !on) settingsPanel->set_active(false);
}

}  // namespace rc
