/*
 * Passes the replay buttons' presses to the ReplayDesk service and shows the desk's state as one
 * line of text. Speed and pause are written straight into the desk, while Back and Leave are
 * requests put to it with ask. show reads the desk afresh every frame, so the line also follows
 * changes made elsewhere. Without a desk the buttons that need it do nothing.
 */
#include "guide/replay_controls.hpp"

#include <cstdio>

#include "flight/camera_cycle.hpp"
#include "localization/extra_words.hpp"
#include "platform/system/replay_desk.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void ReplayControls::describe(Schema<ReplayControls>& s) {
  s.field("status", &ReplayControls::status)
      .operation("SetSpeed", &ReplayControls::SetSpeed)
      .operation("TogglePause", &ReplayControls::TogglePause)
      .operation("Back", &ReplayControls::Back)
      .operation("Leave", &ReplayControls::Leave)
      .operation("NextView", &ReplayControls::NextView);
}

void ReplayControls::on_activate() { show(); }

void ReplayControls::update() { show(); }

void ReplayControls::SetSpeed(float times) {
  if (ReplayDesk* desk = engine().find_service<ReplayDesk>()) {
    desk->speed = times;
    // Choosing a speed also ends a pause, so one press is enough to get the replay moving.
    desk->paused = false;
  }
  show();
}

void ReplayControls::TogglePause() {
  if (ReplayDesk* desk = engine().find_service<ReplayDesk>()) desk->paused = !desk->paused;
  show();
}

void ReplayControls::Back() {
  if (ReplayDesk* desk = engine().find_service<ReplayDesk>()) desk->ask(ReplayDesk::Ask::Back);
}

void ReplayControls::Leave() {
  if (ReplayDesk* desk = engine().find_service<ReplayDesk>()) desk->ask(ReplayDesk::Ask::Leave);
}

void ReplayControls::NextView() {
  // The view changes only the picture: the replayed flight stays the recorded one.
  GameObject* controls = engine().find("CameraControls");
  // The cycle is looked up at each press, and a scene without that object or component ignores the
  // button.
  if (CameraCycle* cycle = controls ? controls->get_component<CameraCycle>() : nullptr) cycle->NextView();
}

void ReplayControls::show() {
  const ReplayDesk* desk = engine().find_service<ReplayDesk>();
  Text* text = status ? status->get_component<Text>() : nullptr;
  if (!desk || !text) return;
  // In English said returns a reference to its own argument, here a temporary string. It lives
  // until the end of the full snprintf call, so c_str() is good there but must not be kept for
  // later.
  const auto said = ExtraWords::said;
  char line[96];
  // The end is tested before the pause, so a replay paused at its end still says that the flight
  // is over. While running, %g drops needless zeros: speed 2 at 12.4 seconds gives "Replay 2x
  // 12.4 s".
  if (desk->at_end)
    std::snprintf(line, sizeof line, "%s  %.1f s", said("End of the flight").c_str(), desk->flight_seconds);
  else if (desk->paused)
    std::snprintf(line, sizeof line, "%s  %.1f s", said("Paused").c_str(), desk->flight_seconds);
  else
    std::snprintf(line, sizeof line, "%s %gx  %.1f s", said("Replay").c_str(), desk->speed, desk->flight_seconds);
  // Set only on a change: the frames of a replay allocate nothing for an unchanged line.
  if (shown_ != line) {
    shown_ = line;
    text->set_text(shown_);
  }
}

}  // namespace rc
