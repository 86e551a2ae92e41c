// "Watch replay": the result screens' replay of the run's last flight. The run hands its
// recording over; a replay of it runs as a game of its own on the recording's in-memory save
// (as --replay does) in the same window, unseen up to the flight and shown from there with
// the replay controls; leaving it starts the game again on the real save, at the menu.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/game.hpp"
#include "app/recording.hpp"
#include "app/replay_player.hpp"
#include "flight/camera_cycle.hpp"
#include "flight/rc_toy.hpp"
#include "guide/replay_controls.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/window/frame_loop.hpp"
#include "platform/window/gl_surface.hpp"
#include "platform/window/letterbox.hpp"
#include "platform/window/platform_backend.hpp"

namespace rc {

namespace {
// How far back the controls' step back goes, in seconds of the flight.
constexpr double kBackSeconds = 10.0;
// A replay standing still redraws at about the screen's rate.
constexpr auto kStillFrame = std::chrono::milliseconds(16);
constexpr const char* kControlsTemplate = "UI/ReplayControls";
constexpr const char* kControlsName = "ReplayControls";
// The names --view takes, by CameraCycle::View: a step back keeps the view.
constexpr const char* kViewNames[] = {"chase", "cockpit", "ground"};

// At 2x a shown frame runs two recorded frames, at 4x four; slower, one (shown longer).
long long frames_per_shown(double speed) { return std::max(1LL, (long long)std::floor(speed + 1e-9)); }
}  // namespace

void Game::follow_airplane() {
  if (!RCToy::instance) {
    airplane_now_ = false;
    return;
  }
  flew_ = true;
  // A new flight begins where the airplane first shows, or where a scene load (a restart from
  // the pause panel) brought another one.
  const std::size_t loads = engine_->scene_loads().size();
  if (!airplane_now_ || loads != flight_loads_) {
    flight_from_ = engine_->frame_count() - 1;
    flight_loads_ = loads;
  }
  airplane_now_ = true;
  airplane_last_ = engine_->frame_count();
  airplane_at_ = RCToy::instance->object().transform().position();
  // A replay is a run of its own after this one, which a browser's frame loop never reaches.
  desk_.can_watch = recorder_ != nullptr && frame_loop_returns();
}

void Game::prepare_watch() {
  auto rec = std::make_shared<Recording>();
  std::string why;
  if (!recorder_ || !decode_recording(recorder_->finish(), *rec, why)) {
    log_.error("The flight cannot be watched again: its recording " + (why.empty() ? "is missing" : why));
    return;
  }
  watch_recording_ = std::move(rec);
}

std::optional<GameOptions> Game::next_run() const {
  switch (desk_.asked()) {
    case ReplayDesk::Ask::Watch: {
      // The game again after the replay: on the real save, at the menu, with a seed of its own.
      GameOptions back = options_;
      back.scene = "Menu";
      back.seed.reset();
      back.script_file.clear();
      back.record_file.clear();
      // Without its recording (logged) there is no replay: the game goes on at the menu.
      if (!watch_recording_) return back;
      GameOptions w = options_;
      w.watch = watch_recording_;
      w.watch_flight_from = w.watch_show_from = flight_from_;
      w.watch_end = airplane_last_;
      w.script_file.clear();
      w.autopilot = false;
      w.record_file.clear();
      w.resume = std::make_shared<const GameOptions>(std::move(back));
      return w;
    }
    case ReplayDesk::Ask::Back: {
      GameOptions w = options_;
      w.watch_show_from = back_target();
      // The step back keeps the speed and the view chosen.
      w.replay_speed = desk_.speed;
      const GameObject* cameras = engine_->find("CameraControls");
      if (const CameraCycle* cycle = cameras ? cameras->get_component<CameraCycle>() : nullptr)
        w.replay_view = kViewNames[cycle->view];
      return w;
    }
    case ReplayDesk::Ask::Leave:
      if (options_.resume) return *options_.resume;
      return std::nullopt;
    case ReplayDesk::Ask::None:
      break;
  }
  return std::nullopt;
}

std::unique_ptr<GlSurface> Game::release_window() {
  renderer_ = std::make_unique<NullRenderer>(log_);
  platform_.reset();
  return std::move(surface_);
}

long long Game::back_target() const {
  const auto& frames = replay_->frames;
  const auto done = std::size_t(std::min<long long>(engine_->frame_count(), (long long)frames.size()));
  double t = 0.0;
  for (std::size_t i = 0; i < done; ++i) t += frames[i].dt;
  const double want = t - kBackSeconds;
  std::size_t k = done;
  // At least kBackSeconds back (a sum of frame lengths carries rounding: a nanosecond is none).
  while (k > std::size_t(options_.watch_flight_from) && t > want + 1e-9) t -= frames[--k].dt;
  return (long long)k;
}

void Game::show_watch_controls() {
  const Prototype* controls = resources_.find(kControlsTemplate);
  if (!controls) {
    log_.error(std::string("The content has no ") + kControlsTemplate + ": the replay plays without its controls");
    return;
  }
  GameObject* o = engine_->instantiate(*controls);
  o->set_name(kControlsName);
  engine_->keep_alive(*o);
  std::vector<std::string> buttons;
  for (const auto& row : o->children())
    for (const auto& b : row->children())
      if (b->get_component<Button>()) buttons.push_back(b->name());
  replayer_->shield(std::move(buttons));
  engine_->run_safe_point();
}

void Game::set_drawing(bool on) {
  if (on == drawing_) return;
  drawing_ = on;
  if (on)
    engine_->add_listener(FramePhase::Render, renderer_.get());
  else
    engine_->remove_listener(renderer_.get());
}

void Game::take_control_presses() {
  if (!ignored_input_) return;
  ignored_input_->take_events(control_events_);
  GameObject* controls = engine_->find(kControlsName);
  // The window's presses are in its pixels; the UI is laid out for the recorded screen, scaled
  // into the window as the renderer draws it.
  const vec2 window = ignored_input_->screen_size();
  const LayoutFit fit =
      fit_layout(screen_viewport(int(window.x), int(window.y)), engine_->service<Input>().screen_size());
  for (const InputEvent& e : control_events_) {
    if (e.kind == InputEvent::Kind::Key && e.key == UiKey::Escape) desk_.ask(ReplayDesk::Ask::Leave);
    if (e.kind != InputEvent::Kind::Pointer || e.phase != PointerPhase::Down || !controls) continue;
    // The controls take no presses in the replay's own UI (a recorded touch must reach what it
    // reached): their buttons are found by their rectangles.
    for (const auto& row : controls->children())
      for (const auto& b : row->children()) {
        const auto rect = b->active_in_hierarchy() && b->get_component<Button>() ? screen_rect(*b) : std::nullopt;
        if (rect && rect->contains(fit.to_layout(e.position))) invoke_button(*engine_, b->name());
      }
  }
}

double Game::watch_frame() {
  take_control_presses();
  if (desk_.asked() != ReplayDesk::Ask::None) return -1.0;
  const auto& frames = replay_->frames;
  const long long end = std::min<long long>(options_.watch_end, (long long)frames.size());
  const long long done = engine_->frame_count();
  desk_.at_end = done >= end;
  const bool unseen = done < options_.watch_show_from;
  if (desk_.at_end || (desk_.paused && !unseen)) {
    // Standing still: the status, the window's events and the picture again.
    if (GameObject* o = engine_->find(kControlsName))
      if (auto* c = o->get_component_in_children<ReplayControls>()) c->update();
    platform_->before_frame();
    if (drawing_) renderer_->after_frame();
    return -1.0;
  }
  // Faster than recorded, a shown frame runs several recorded ones and draws the last: a
  // screen's frames (its vsync) would otherwise hold the replay near 1x.
  const long long count = unseen ? 1 : std::min(end - done, frames_per_shown(desk_.speed));
  double played = 0.0;
  for (long long i = 0; i < count; ++i) {
    set_drawing(!unseen && i == count - 1);
    const double dt = frames[std::size_t(done + i)].dt;
    frame(dt);
    if (done + i >= options_.watch_flight_from) desk_.flight_seconds += dt;
    hold_replay_view();
    played += dt;
  }
  return unseen ? 0.0 : played / desk_.speed;
}

void Game::begin_watch() {
  show_watch_controls();
  desk_.speed = options_.replay_speed;
}

void Game::run_watch() {
  begin_watch();
  using Clock = std::chrono::steady_clock;
  auto due = Clock::now();
  for (;;) {
    if (!options_.headless && platform_->quit_requested()) break;
    const double wall = watch_frame();
    if (desk_.asked() != ReplayDesk::Ask::None) break;
    // Headless, or in a timed run, the end of the replay ends it; headless, nobody could
    // unpause it either.
    if (wall < 0 && (options_.headless || (options_.seconds >= 0 && desk_.at_end))) {
      desk_.ask(ReplayDesk::Ask::Leave);
      break;
    }
    if (wall < 0) {
      std::this_thread::sleep_for(kStillFrame);
      due = Clock::now();
      continue;
    }
    if (options_.seconds >= 0 && engine_->unscaled_time() >= options_.seconds) break;
    if (wall == 0.0 || options_.headless) {
      due = Clock::now();
      continue;
    }
    // Shown frames keep to the recorded lengths at the chosen speed; a slow stretch is not made up.
    due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wall));
    const auto now = Clock::now();
    if (due < now - std::chrono::milliseconds(100)) due = now;
    std::this_thread::sleep_until(due);
  }
  set_drawing(true);
}

}  // namespace rc
