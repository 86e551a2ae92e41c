// The running game: its frame, the run loop, screenshots and the run report. Start-up (Game::create and
// the services) is app/game_startup.cpp.
#include "app/game.hpp"

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "ads/primary_ads.hpp"
#include "app/autopilot.hpp"
#include "app/page_hooks.hpp"
#include "app/recording.hpp"
#include "app/replay_player.hpp"
#include "app/save_damage_notice.hpp"
#include "app/script_player.hpp"
#include "core/game_manager.hpp"
#include "economy/quorel_coins.hpp"
#include "flight/rc_toy.hpp"
#include "platform/ads/simulated_primary_network.hpp"
#include "platform/ads/simulated_video_network.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/net/http_client.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/system/display.hpp"
#include "platform/system/file_shelf.hpp"
#include "platform/system/number_format.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/window/frame_loop.hpp"
#include "platform/window/system_link_service.hpp"

namespace rc {

namespace {
// At the end of a run the last try at saving may wait this long for another program's lock.
constexpr int kExitLockWaitMs = 1000;
}  // namespace

Game::Game(Key) {}

Game::~Game() {
  input_.set_observer(nullptr);
  lifecycle_.remove_listener(this);
  script_.reset();
  ui_.reset();
  renderer_.reset();
  platform_.reset();
  surface_.reset();
  audio_.reset();
  // The components leave the physics world as they go, so the world outlives them.
  engine_.reset();
  physics_.reset();
  video_ads_.reset();
  primary_ads_.reset();
  net_.reset();
}

void Game::entered_background() {
  if (audio_) audio_->suspend();
  // A phone may end the game in the background without another frame: the save's first entries
  // may still wait for a new file on its worker (every later change is durable at once).
  if (prefs_) prefs_->flush();
  log_.info("The game went to the background: paused, sound stopped, saves on disk");
}

void Game::entered_foreground() {
  if (audio_) audio_->resume();
  log_.info("The game came back to the foreground");
}

void Game::step_frames(int count) {
  for (int i = 0; i < count; ++i) frame(options_.frame_dt);
}

bool Game::start_scene(const std::string& name) {
  if (!services_started_) {
    services_started_ = true;
    if (const Prototype* services = resources_.find("Services")) {
      engine_->instantiate(*services);
      engine_->run_safe_point();
    } else {
      log_.error("The content has no Services template: the game runs without its long-lived services");
    }
  }
  if (!engine_->load_scene_now(name)) return false;
  engine_->run_safe_point();
  return true;
}

int Game::run() {
  if (!start_scene(options_.scene)) return 1;
  bool replayed = true;
  if (replay_) {
    replayed = run_replay();
  } else if (options_.headless) {
    // Whole frames until the game time is over; time runs in simulated steps, not wall time.
    const double end = options_.seconds < 0 ? 60.0 : options_.seconds;
    while (engine_->unscaled_time() + 1e-9 < end && desk_.asked() == ReplayDesk::Ask::None) frame(options_.frame_dt);
  } else {
    run_windowed();
  }
  if (options_.fps) log_.info(describe_flight_frames());
  // Every output asked for that failed is one line on standard error and a failed run.
  int status = replayed ? 0 : 1;
  if (!finish_recording()) status = 1;
  if (desk_.asked() == ReplayDesk::Ask::Watch) prepare_watch();
  // A run that hands over to a replay (or back from one) leaves the screenshot and the report to
  // the last run of the program.
  const bool handing_over = desk_.asked() != ReplayDesk::Ask::None;
  if (!handing_over && !options_.screenshot_file.empty() && !save_screenshot()) status = 1;
  if (!handing_over && !options_.report_file.empty() && !write_report(options_.report_file)) {
    log_.error("The report cannot be written: " + options_.report_file);
    status = 1;
  }
  // A lock that outlasted the run: the changes still waiting are named, and the run failed.
  if (const std::string unsaved = prefs_->save_before_exit(kExitLockWaitMs); !unsaved.empty()) {
    log_.error(unsaved);
    status = 1;
  }
  if (log_.file_failed()) {
    log_.error("The log file could not be written: " + options_.log_file);
    status = 1;
  }
  return status;
}

void Game::frame(double dt) {
  const auto start = std::chrono::steady_clock::now();
  if (recorder_) recorder_->begin_frame(dt);
  const double cpu_start = options_.fps ? FrameStats::process_cpu_ms() : 0.0;
  // The web client starts with the second frame, once the first is on the screen.
  if (first_frame_ms_ >= 0) net_->start();
  // The client starts with the second frame: a request the first frame makes is not out before
  // it ends, so the first frame is never paced.
  const bool first = first_frame_ms_ < 0;
  const auto on_the_wire = [&] { return options_.headless && !first && net_->in_flight() > 0; };
  const bool waiting_for_net = on_the_wire();
  engine_->frame(dt);
  follow_airplane();
  if (save_damage_ && save_damage_->show()) save_damage_.reset();
  prefs_->retry();
  // Only for a report, which is where they go (the sample reads a /proc file).
  if (!options_.report_file.empty() && engine_->unscaled_time() + 1e-9 >= next_sample_) {
    samples_.push_back(sample_now());
    next_sample_ += 60.0;
  }
  // The first frame is ready when its work is done: the wait below paces simulated time to the
  // network, it is not start-up work.
  if (first_frame_ms_ < 0) {
    first_frame_ms_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - options_.started).count();
    // A new save file made beside the start-up has the game's first entries; from here on the
    // player's changes have reached the disk when they are made.
    prefs_->settle();
  }
  // While a web request is in flight a headless frame lasts at least its length in wall time,
  // so replies arrive at realistic game times and scripted actions line up with them.
  if (waiting_for_net || on_the_wire()) std::this_thread::sleep_until(start + std::chrono::duration<double>(dt));
  const auto end = std::chrono::steady_clock::now();
  // Every frame after the start-up's, for the report's worst frame whatever the scene.
  if (!first) all_frames_.add(std::chrono::duration<double, std::milli>(end - start).count(), 0.0, 0);
  if (options_.fps && RCToy::instance)
    flight_frames_.add(std::chrono::duration<double, std::milli>(end - start).count(),
                       FrameStats::process_cpu_ms() - cpu_start, renderer_->stats().draw_calls);
}

std::string Game::describe_flight_frames() const {
  const FrameFigures f = flight_frames_.figures();
  if (f.frames == 0) return "Flight frames: none (no airplane flew in this run)";
  char buf[400];
  std::snprintf(buf, sizeof buf,
                "Flight frames: %ld in %.2f s (%.1f per second); frame time p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, "
                "worst %.2f ms; over 16.7 ms: %ld, over 33 ms: %ld; process CPU per frame %.2f ms; "
                "draw calls per frame %.1f",
                f.frames, f.seconds, f.fps, f.p50_ms, f.p95_ms, f.p99_ms, f.worst_ms, f.over_16_7ms, f.over_33ms,
                f.cpu_ms, f.draw_calls);
  return buf;
}

void Game::run_windowed() {
  using Clock = std::chrono::steady_clock;
  offer_to_page(*this);
  // The frame function keeps what it needs itself: in a browser it outlives this call's stack.
  run_frame_loop([this, last = Clock::now()]() mutable {
    if (platform_->quit_requested() || desk_.asked() != ReplayDesk::Ask::None) return false;
    const auto now = Clock::now();
    // A long stall (a dragged window, a debugger) counts as a tenth of a second at most.
    const double dt = std::min(std::chrono::duration<double>(now - last).count(), 0.1);
    last = now;
    frame(dt);
    return options_.seconds < 0 || engine_->unscaled_time() < options_.seconds;
  });
}

bool Game::save_screenshot() {
  Renderer* renderer = renderer_.get();
  // Headless: the null platform stays, and a GL renderer draws the last frame once into an
  // offscreen surface, where the machine allows it.
  std::unique_ptr<GlSurface> offscreen;
  std::unique_ptr<GlRenderer> offscreen_renderer;
  if (options_.headless) {
    WindowOptions wo;
    wo.offscreen = true;
    wo.content_dir = settings_.content_dir;
    std::string why;
    offscreen = GlSurface::open(wo, &why);
    if (offscreen) offscreen_renderer = GlRenderer::create(*engine_, *offscreen, wo, &why);
    if (!offscreen_renderer) {
      log_.error("No screenshot in a headless run here: " + why);
      return false;
    }
    renderer = offscreen_renderer.get();
  }
  if (renderer->save_screenshot(options_.screenshot_file)) return true;
  log_.error("The screenshot cannot be written: " + options_.screenshot_file);
  return false;
}

std::string Game::report_json() const {
  nlohmann::ordered_json j;
  j["time"] = engine_->unscaled_time();
  j["gameTime"] = engine_->time();
  nlohmann::ordered_json frames;
  frames["count"] = engine_->frame_count();
  if (options_.fps) {
    const FrameFigures f = flight_frames_.figures();
    frames["flightFrames"] = f.frames;
    frames["fps"] = f.fps;
    frames["p50Ms"] = f.p50_ms;
    frames["p95Ms"] = f.p95_ms;
    frames["p99Ms"] = f.p99_ms;
    frames["worstMs"] = f.worst_ms;
    frames["over16_7Ms"] = f.over_16_7ms;
    frames["over33Ms"] = f.over_33ms;
    frames["cpuMsPerFrame"] = f.cpu_ms;
    frames["drawCalls"] = f.draw_calls;
  }
  // The worst frame of the run after the first, in any scene (a slow reply must not stall one).
  frames["worstAfterFirstMs"] = all_frames_.figures().worst_ms;
  j["frames"] = frames;
  // The process's largest resident size so far (the kernel's high-water mark).
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  j["peakMemoryKb"] = usage.ru_maxrss;
  j["scene"] = engine_->active_scene();
  j["firstFrameMs"] = first_frame_ms_;
  j["timeScale"] = engine_->time_scale();
  if (GameManager::instance) j["currentMission"] = GameManager::instance->currentMission;
  // Ads are on unless the primary controller says they were removed (or there is none yet).
  j["noAds"] = PrimaryAds::me ? PrimaryAds::me->NoAds : false;
  auto loads = nlohmann::ordered_json::array();
  for (const auto& l : engine_->scene_loads()) {
    nlohmann::ordered_json r;
    r["scene"] = l.name;
    r["time"] = l.time;
    r["frame"] = l.frame;
    loads.push_back(r);
  }
  j["sceneLoads"] = loads;
  if (RCToy::instance) {
    const RCToy& toy = *RCToy::instance;
    const vec3 p = toy.object().transform().position();
    const vec3 v = toy.m_Body ? toy.m_Body->velocity() : vec3(0.0f);
    nlohmann::ordered_json a;
    a["name"] = toy.object().name();
    a["position"] = {p.x, p.y, p.z};
    a["velocity"] = {v.x, v.y, v.z};
    a["currentThrottle"] = toy.currentThrottle;
    a["onRunway"] = toy.onCollision;
    a["canFly"] = toy.canFly;
    j["airplane"] = a;
  }
  const auto counts = [](const Sample& s) {
    nlohmann::ordered_json c;
    c["time"] = s.time;
    c["rssKb"] = s.rss_kb;
    c["objects"] = s.objects;
    c["routines"] = s.routines;
    c["openRequests"] = s.requests;
    c["logEntries"] = s.log_entries;
    return c;
  };
  j["engine"] = counts(sample_now());
  auto samples = nlohmann::ordered_json::array();
  for (const Sample& s : samples_) samples.push_back(counts(s));
  j["samples"] = samples;
  if (QuorelCoins::cc) {
    nlohmann::ordered_json w;
    w["currentcoin"] = QuorelCoins::cc->currentcoin;
    w["loaded"] = QuorelCoins::cc->loaded();
    j["wallet"] = w;
  }
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

Game::Sample Game::sample_now() const {
  Sample s{engine_->unscaled_time(), 0, 0, engine_->live_routines(), net_ ? net_->in_flight() : 0,
           log_.entries().size()};
  engine_->for_each_object([&s](GameObject&) { ++s.objects; });
  // The resident set, from the kernel's page counts.
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  s.rss_kb = resident * (sysconf(_SC_PAGESIZE) / 1024);
  return s;
}

bool Game::write_report(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << report_json() << '\n';
  // A full disk shows only when the buffer is written out.
  out.close();
  return !out.fail();
}

}  // namespace rc
