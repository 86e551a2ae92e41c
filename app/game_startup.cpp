// Starting the game: the content and the save (beside the window on a worker, see
// docs/startup.md), the services and the device and picture backends.
#if !defined(__linux__) || defined(__ANDROID__)
#include <SDL.h>
#endif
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
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "ads/no_ads_marker.hpp"
#include "app/autopilot.hpp"
#include "app/components/component_list.hpp"
#include "app/game.hpp"
#include "app/replay_player.hpp"
#include "app/save_damage_notice.hpp"
#include "app/script_player.hpp"
#include "app/user_folders.hpp"
#include "flight/player_settings.hpp"
#include "platform/ads/simulated_primary_network.hpp"
#include "platform/ads/simulated_video_network.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/content/content_files.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/net/http_client.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/system/display.hpp"
#include "platform/system/file_shelf.hpp"
#include "platform/system/link_service.hpp"
#include "platform/system/number_format.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/window/null_platform.hpp"
#include "platform/window/system_link_service.hpp"

namespace rc {

std::string resolve_content_dir(const std::string& option) {
  if (!option.empty()) return option;
  if (const char* env = std::getenv("RCFLIGHT_CONTENT"); env && *env) return env;
  // The installed layout (bin/ beside share/rcflight/), which the build folder copies.
  std::filesystem::path base = std::filesystem::current_path();
#if defined(__linux__) && !defined(__ANDROID__)
  // The program's own folder as SDL finds it on Linux, without loading SDL for a headless run.
  std::error_code ec;
  if (const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec); !ec) base = exe.parent_path();
#else
  if (char* p = SDL_GetBasePath()) {
    base = p;
    SDL_free(p);
  }
#endif
  return (base / ".." / "share" / "rcflight").lexically_normal().string();
}

namespace {

// "LEFT TOP RIGHT BOTTOM" in pixels, each a finite number from 0 up.
bool parse_safe_insets(const std::string& text, SafeInsets& out) {
  std::istringstream in(text);
  float v[4];
  for (float& x : v)
    if (!(in >> x) || !std::isfinite(x) || x < 0.0f) return false;
  if (!(in >> std::ws).eof()) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// How long a transfer may crawl before it counts as broken: "net.stall_seconds", 1 to 3600.
bool read_stall_seconds(const Settings& settings, long& out, std::string* error) {
  const std::string v = settings.value("net.stall_seconds");
  long n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec == std::errc() && end == v.data() + v.size() && n >= 1 && n <= 3600) {
    out = n;
    return true;
  }
  if (error) *error = "Setting net.stall_seconds must be a whole number of seconds from 1 to 3600, not \"" + v + "\"";
  return false;
}

}  // namespace

WindowOptions Game::window_options() const {
  WindowOptions wo;
  wo.fullscreen = options_.fullscreen;
  wo.width = options_.window_width;
  wo.height = options_.window_height;
  wo.vsync = options_.vsync;
  wo.content_dir = settings_.content_dir;
  wo.program_cache_dir = default_program_cache_dir().string();
  return wo;
}

std::unique_ptr<Game> Game::create(const GameOptions& options, std::string* error, bool* usage_error) {
  return open(options, nullptr, error, usage_error);
}

std::unique_ptr<Game> Game::create_in(const GameOptions& options, std::unique_ptr<GlSurface>&& window,
                                      std::string* error) {
  return open(options, std::move(window), error, nullptr);
}

std::unique_ptr<Game> Game::open(const GameOptions& options, std::unique_ptr<GlSurface> window, std::string* error,
                                 bool* usage_error) {
  if (usage_error) *usage_error = false;
  auto g = std::make_unique<Game>(Key());
  g->options_ = options;
  if ((!options.replay_file.empty() || options.watch) && !g->take_replay(error)) {
    if (usage_error) *usage_error = true;
    return nullptr;
  }
  if (!options.log_file.empty() && !g->log_.open_file(options.log_file)) {
    *error = "The log file cannot be opened: " + options.log_file;
    return nullptr;
  }
  // A run without a seed draws one, so its recording can repeat its random draws.
  if (!g->options_.seed) g->options_.seed = (std::uint64_t(std::random_device{}()) << 32) | std::random_device{}();
  g->random_.reseed(*g->options_.seed);
  g->settings_.development = g->options_.dev;
  g->settings_.headless = options.headless;
  g->settings_.content_dir = resolve_content_dir(options.content_dir);
  for (const auto& [key, value] : g->options_.settings) {
    if (!g->settings_.set(key, value, error)) {
      if (usage_error) *usage_error = true;
      return nullptr;
    }
  }
  SafeInsets insets;
  if (!parse_safe_insets(g->settings_.value("screen.safe_insets"), insets)) {
    if (error)
      *error =
          "The setting screen.safe_insets takes four pixel counts, left top right bottom (for example \"90 0 0 "
          "0\"), not \"" +
          g->settings_.value("screen.safe_insets") + "\"";
    if (usage_error) *usage_error = true;
    return nullptr;
  }
  g->input_.set_safe_insets(insets);

  // The window and its GL driver take longer to come up than anything else at start, and the
  // rest of the start-up (content, save, engine, services, sound device) needs no window: a worker
  // gets it ready meanwhile. The window must be the main thread's, where its events arrive.
  bool ready = false;
  if (window) {
    g->surface_ = std::move(window);
    ready = g->start_up(error, usage_error);
  } else if (!options.headless) {
    std::exception_ptr thrown;
    {
      std::jthread worker([&] {
        try {
          ready = g->start_up(error, usage_error);
        } catch (...) {
          thrown = std::current_exception();
        }
      });
      g->surface_ = GlSurface::open(g->window_options(), &g->window_error_);
    }
    if (thrown) std::rethrow_exception(thrown);
  } else {
    ready = g->start_up(error, usage_error);
  }
  if (!ready) return nullptr;
  // From here the window's calls (its size first) are recorded, or a replay's stand in for them.
  if (!g->replay_) g->input_.set_observer(g.get());
  if (!g->install_backends(error)) return nullptr;
  if (g->replayer_) g->replayer_->start();
  // Decoding a clip reads SDL's hints, which the window's bring-up writes unguarded: the clips
  // load once the window is up.
  if (g->audio_) g->load_sounds();
  return g;
}

void Game::load_sounds() {
  std::string why;
  const ContentFiles* files = content_files_.get();
  if (!files) {
    audio_->load_clips(std::filesystem::path(settings_.content_dir) / "sounds");
    return;
  }
  for (const std::string& name : files->list("sounds", ".wav")) {
    std::string bytes;
    const std::string stem = std::filesystem::path(name).stem().string();
    if (files->read(name, bytes, why))
      audio_->load_clip_bytes(stem, bytes, name);
    else
      log_.error("Audio: cannot read " + name + ": " + why);
  }
}

bool Game::start_up(std::string* error, bool* usage_error) {
  if (std::string failed = load_content_and_prefs(); !failed.empty()) {
    *error = std::move(failed);
    return false;
  }
  engine_ = std::make_unique<Engine>(registry_, resources_, log_, random_);
  if (replay_) {
    replayer_ = std::make_unique<ReplayPlayer>(*engine_, input_, *replay_);
    engine_->add_listener(FramePhase::Devices, replayer_.get());
  } else {
    start_recording();
  }
  if (!options_.script_file.empty()) {
    ParsedScript script = load_input_script(options_.script_file);
    if (!script.error.empty()) {
      *error = script.error;
      if (usage_error) *usage_error = true;
      return false;
    }
    script_ = std::make_unique<ScriptPlayer>(*engine_, input_, std::move(script));
    script_->set_observer(this);
    engine_->add_listener(FramePhase::Script, script_.get());
  }
  return install_services(error);
}

std::string Game::load_content_and_prefs() {
  // The preference store opens beside the content; at a first start its new file is made on a
  // worker of its own, since its syncs wait on the disk. The content's errors come first.
  const std::string prefs_path = options_.prefs_path.empty() ? default_prefs_path() : options_.prefs_path;
  PrefStoreOpen opened;
  std::exception_ptr thrown;
  std::vector<std::string> errors;
  {
    std::jthread prefs([&] {
      try {
        // A replay never opens the player's save: it pays no coins and advances no mission.
        if (replay_)
          opened = PrefStore::open(":memory:", &log_);
        else
          opened = PrefStore::open(prefs_path, &log_, NewFile::MadeBeside);
      } catch (...) {
        thrown = std::current_exception();
      }
    });
    register_all_components(registry_);
    errors = load_content(settings_.content_dir, registry_, resources_);
  }
  if (thrown) std::rethrow_exception(thrown);
  if (!errors.empty()) {
    std::string msg = "The game content is broken and the game cannot start:";
    for (const auto& e : errors) msg += "\n  " + e;
    return msg;
  }
  if (!resources_.scene(options_.scene)) return "No scene named \"" + options_.scene + "\" in " + settings_.content_dir;
  if (!opened.store) return opened.error;
  prefs_ = std::move(opened.store);
  if (replay_) return open_replay_save();
  // A frame never waits for another program's lock on the save: the write waits for retry().
  prefs_->set_write_wait(0);
  prefs_->set_trace(settings_.value("prefs.trace") == "1");
  if (opened.salvaged) {
    log_.error(opened.salvaged->describe(prefs_path));
    save_damage_ = std::make_unique<SaveDamageNotice>(std::move(*opened.salvaged));
  }
  return {};
}

bool Game::install_services(std::string* error) {
  Engine& e = *engine_;
  e.set_service<Settings>(&settings_);
  e.set_service<Input>(&input_);
  e.set_service<AppLifecycle>(&lifecycle_);
  e.set_service<ReplayDesk>(&desk_);
  lifecycle_.add_listener(this);
  // Content with an index or in one archive is read through it; a broken one was refused at load.
  std::string ignored;
  content_files_ = ContentFiles::open(settings_.content_dir, &ignored);
  if (content_files_) e.set_service<ContentFiles>(content_files_.get());
  e.set_service<PrefStore>(prefs_.get());
  // The ghosts of the best flights lie beside the save; a replay keeps its own in memory.
  const std::string prefs_path = options_.prefs_path.empty() ? default_prefs_path() : options_.prefs_path;
  const bool beside = !replay_ && prefs_path != ":memory:";
  shelf_ = std::make_unique<FileShelf>(beside ? (std::filesystem::path(prefs_path).parent_path() / "ghosts").string()
                                              : std::string());
  e.set_service<FileShelf>(shelf_.get());
  HttpClientOptions net_options{settings_.value("net.ca_file")};
  if (!read_stall_seconds(settings_, net_options.stall_seconds, error)) return false;
  net_options.wait_for_start = true;  // started in frame()
  net_ = std::make_unique<HttpClient>(std::move(net_options));
  e.set_service<HttpClient>(net_.get());
  e.add_listener(FramePhase::Replies, net_.get());
  // Numbers are grouped as the player's locale does: the setting, else the environment's.
  const std::string locale = settings_.value("locale");
  numbers_ = std::make_unique<NumberFormat>(locale.empty() ? NumberFormat::environment_locale() : locale);
  e.set_service<NumberFormat>(numbers_.get());
  // A headless run never starts a browser: it records the links it would open.
  if (options_.headless)
    links_ = std::make_unique<RecordingLinkService>(log_);
  else
    links_ = std::make_unique<SystemLinkService>(log_);
  e.set_service<LinkService>(links_.get());
  physics_ = PhysicsWorld::install(e);
  display_ = std::make_unique<Display>(log_);
  e.set_service<Display>(display_.get());
  // No ad network has a desktop client: the simulated ones stand in, told by settings how to behave.
  SimulatedAdOptions primary, video;
  if (!read_simulated_ad_options(settings_, "ads.primary", primary, error) ||
      !read_simulated_ad_options(settings_, "ads.video", video, error))
    return false;
  if (std::string why = NoAdsMarker::check(settings_); !why.empty()) {
    if (error) *error = std::move(why);
    return false;
  }
  primary_ads_ = std::make_unique<SimulatedPrimaryNetwork>(e, primary);
  e.set_service<PrimaryAdNetwork>(primary_ads_.get());
  video_ads_ = std::make_unique<SimulatedVideoNetwork>(e, video);
  e.set_service<VideoAdNetwork>(video_ads_.get());
  if (options_.autopilot) {
    autopilot_ = std::make_unique<Autopilot>(e, input_);
    e.add_listener(FramePhase::Pilot, autopilot_.get());
  }
  ui_ = UiEvents::install(e);
  audio_ = AudioDevice::open(e, options_.headless ? AudioOutput::Silent : AudioOutput::Speaker);
  // Read once here so that a bad stored setting is logged once.
  if (audio_) apply_volumes(*audio_, PlayerSettings::load(e.service<PrefStore>(), &log_));
  return true;
}

bool Game::install_backends(std::string* error) {
  // A replay's own devices feed this one (headless nothing does); the recording feeds the game.
  if (replay_) ignored_input_ = std::make_unique<Input>();
  if (options_.headless) {
    platform_ = std::make_unique<NullPlatform>();
    renderer_ = std::make_unique<NullRenderer>(log_);
    return true;
  }
  // The surface was opened in create(); SDL says why when it could not open one.
  std::string why = window_error_;
  GlWindow window;
  if (surface_)
    window =
        attach_gl_window(*engine_, replay_ ? *ignored_input_ : input_, std::move(surface_), window_options(), &why);
  if (!window.surface) {
    *error = "The game window cannot open: " + why +
             "\nWithout a display, run the game headless, for example: rcflight --headless --seconds 60 --autopilot";
    return false;
  }
  surface_ = std::move(window.surface);
  platform_ = std::move(window.platform);
  renderer_ = std::move(window.renderer);
  return true;
}

}  // namespace rc
