// The run's recording and its replay: what a run records as it goes, and how a recording
// takes the place of the devices, the seed, the settings and the save.
#include <chrono>
#include <thread>

#include "app/game.hpp"
#include "app/recording.hpp"
#include "app/recording_folder.hpp"
#include "app/replay_player.hpp"
#include "app/user_folders.hpp"
#include "app/y4m_writer.hpp"
#include "flight/camera_cycle.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/render/renderer.hpp"
#include "platform/window/platform_backend.hpp"

namespace rc {

namespace {
// The web addresses a replay must not reach: it would post a score or a presence again. They
// point at a closed port of this machine, so every request fails at once.
constexpr const char* kReplayUnreachable = "https://127.0.0.1:9/";
constexpr const char* kReplayWebSettings[] = {"leaderboard.url", "presence.url", "houseads.url", "ads.probe.url"};
}  // namespace

bool Game::take_replay(std::string* error) {
  auto rec = std::make_unique<Recording>();
  std::string why;
  if (options_.watch) {
    *rec = *options_.watch;
  } else if (!read_recording(options_.replay_file, *rec, why)) {
    *error = "The recording " + options_.replay_file + " cannot be played: " + why;
    return false;
  }
  options_.seed = rec->seed;
  options_.scene = rec->scene;
  options_.dev = rec->dev;
  options_.settings = rec->settings;
  for (const char* key : kReplayWebSettings) options_.settings[key] = kReplayUnreachable;
  // Watched with the controls, a recording from a file is shown whole, as it was run.
  if (options_.replay_controls && !options_.watch) {
    options_.watch = std::make_shared<const Recording>(*rec);
    options_.watch_end = (long long)rec->frames.size();
  }
  replay_ = std::move(rec);
  return true;
}

std::string Game::open_replay_save() {
  for (const PrefEntry& e : replay_->save) {
    const bool ok =
        e.kind == PrefKind::Int ? prefs_->set_int(e.key, std::stoi(e.value)) : prefs_->set_string(e.key, e.value);
    if (!ok) return "The recording's save cannot be set up: " + e.key;
  }
  return {};
}

void Game::start_recording() {
  Recording header;
  header.game_version = RCFLIGHT_VERSION;
  header.seed = *options_.seed;
  header.scene = options_.scene;
  header.dev = options_.dev;
  header.settings = options_.settings;
  header.save = prefs_->entries();
  recorder_ = std::make_unique<RecordingWriter>(header);
}

void Game::observe(const InputCall& call) {
  if (recorder_) recorder_->add(call);
}

bool Game::finish_recording() {
  if (!recorder_) return true;
  std::string why;
  if (!options_.record_file.empty()) {
    if (write_whole_file(options_.record_file, recorder_->finish(), why)) return true;
    log_.error("The recording " + why);
    return false;
  }
  if (!flew_) return true;
  const std::string path = options_.prefs_path.empty() ? default_prefs_path() : options_.prefs_path;
  if (keep_recording(recordings_folder(path), recorder_->finish(), why).empty())
    log_.error("The flight's recording " + why);
  return true;
}

bool Game::run_replay() {
  if (options_.watch) {
    run_watch();
    return true;
  }
  std::unique_ptr<Y4mWriter> video;
  if (!options_.video_file.empty()) {
    video = std::make_unique<Y4mWriter>(options_.video_file, options_.video_fps);
    if (!video->ok()) {
      log_.error("The video cannot be written: " + options_.video_file);
      return false;
    }
  }
  // Windowed, the frames keep to the recorded lengths in wall time; headless, or drawing a video,
  // they run at once.
  const bool paced = !options_.headless && !video;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  double played = 0.0;
  long shown = 0;  // video frames so far: one every 1/fps seconds of the replay
  for (double dt = replayer_->next_dt(); dt > 0.0; dt = replayer_->next_dt()) {
    if (!options_.headless && platform_->quit_requested()) break;
    played += dt;
    const long due = std::lround(std::floor(played * options_.video_fps + 1e-9));
    // The picture of this frame stands for every video frame due by its end.
    if (video && due > shown)
      renderer_->capture_next_frame(
          [&video, copies = int(due - shown)](int w, int h, const std::vector<std::uint8_t>& px) {
            video->add(w, h, px, copies);
          });
    shown = due;
    frame(dt);
    hold_replay_view();
    if (paced) std::this_thread::sleep_until(start + std::chrono::duration<double>(played / options_.replay_speed));
  }
  if (video && (!video->close() || video->frames() == 0)) {
    log_.error("The video could not be written whole: " + options_.video_file);
    return false;
  }
  return true;
}

void Game::hold_replay_view() {
  const std::size_t loads = engine_->scene_loads().size();
  if (options_.replay_view.empty() || loads == replay_view_loads_) return;
  replay_view_loads_ = loads;
  // The view changes only the picture: the flight stays the recorded one.
  GameObject* controls = engine_->find("CameraControls");
  CameraCycle* cycle = controls ? controls->get_component<CameraCycle>() : nullptr;
  if (!cycle) return;
  const int want = options_.replay_view == "cockpit"  ? CameraCycle::Cockpit
                   : options_.replay_view == "ground" ? CameraCycle::Ground
                                                      : CameraCycle::Chase;
  while (cycle->view != want) cycle->NextView();
}

}  // namespace rc
