#pragma once
// One running game: the content, the engine with its platform services, and the loop that
// feeds it frames, headless or in a window.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_options.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_call.hpp"
#include "platform/system/app_lifecycle.hpp"
#include "platform/system/frame_stats.hpp"
#include "platform/system/replay_desk.hpp"
#include "platform/system/settings.hpp"

namespace rc {

class AudioDevice;
class ContentFiles;
class Display;
class SimulatedPrimaryNetwork;
class SimulatedVideoNetwork;
class HttpClient;
class Autopilot;
class FileShelf;
class LinkService;
class NumberFormat;
class PhysicsWorld;
class PrefStore;
class SaveDamageNotice;
class ScriptPlayer;
class GlSurface;
struct WindowOptions;
class PlatformBackend;
struct Recording;
class RecordingWriter;
class ReplayPlayer;
class Renderer;
class UiEvents;

// Also the listener of its own lifecycle: in the background the sound stops and every pending
// save is on the disk.
// And the observer of its input, which it records.
class Game final : private LifecycleListener, private InputObserver {
 public:
  // Loads and checks the content and opens the preference store; null with a message in
  // `error` when the game cannot start. `usage_error` tells a refused input script from
  // broken content or an unusable store.
  static std::unique_ptr<Game> create(const GameOptions& options, std::string* error, bool* usage_error = nullptr);
  // The same for a run that follows another in its window (a watched replay, the game after it).
  static std::unique_ptr<Game> create_in(const GameOptions& options, std::unique_ptr<GlSurface>&& window,
                                         std::string* error);
  ~Game() override;

  Engine& engine() { return *engine_; }
  Log& log() { return log_; }
  Input& input() { return input_; }
  // Where tests send the background and foreground a phone would.
  AppLifecycle& lifecycle() { return lifecycle_; }
  PrefStore& prefs() { return *prefs_; }
  // True when the run has a window (the SDL platform and the GL renderer).
  bool windowed() const { return surface_ != nullptr; }
  // The picture backend: the GL renderer in a window, the null one headless.
  const Renderer& renderer() const { return *renderer_; }

  // Loads the first scene and runs until the game time is over or the window closes; answers
  // the exit status.
  int run();
  // Creates the long-lived services (the template "Services", once per run) and then loads the
  // scene, so every start has them whatever scene it begins with.
  bool start_scene(const std::string& name);
  // Runs `count` headless frames (tests and benchmarks), paced like a headless run.
  void step_frames(int count);
  // Writes the run summary as JSON.
  bool write_report(const std::string& path) const;
  std::string report_json() const;
  // From the program's start to the end of the first frame's work (the report's firstFrameMs);
  // negative before the first frame.
  double first_frame_ms() const { return first_frame_ms_; }
  // Draws the current state once more into the options' screenshot file (at the end of a run, and
  // for benchmarks that compare pictures); false, with the reason logged, when none was written.
  bool save_screenshot();

  // Where the result screens ask to watch the last flight and a replay's controls ask for
  // their speed, a pause, a step back or the way out.
  ReplayDesk& replay_desk() { return desk_; }
  // The run that takes over when this one has ended for the desk: the replay of the last flight,
  // the same replay from further back, or the game again on its real save after a replay; none
  // when the run is over.
  std::optional<GameOptions> next_run() const;
  // The window, for the run that follows; this run draws no more.
  std::unique_ptr<GlSurface> release_window();
  // Where the airplane was at the end of the last frame it flew in, and how many frames the run
  // had made by then (a watched replay ends there).
  vec3 last_airplane_position() const { return airplane_at_; }
  long long last_airplane_frame() const { return airplane_last_; }
  // A watched replay one shown frame at a time (run() loops them, paced; tests step them):
  // begin_watch() puts the controls up once the scene is loaded. watch_frame() takes the
  // window's presses to the controls and runs the recorded frames of one shown frame (several
  // above 1x); it answers the wall seconds they stand for at the chosen speed, 0 for a frame
  // before the shown part, negative when none ran (paused, at the end, or asked to go; standing
  // still, it reads the window's events and draws the picture again).
  void begin_watch();
  double watch_frame();
  // Where a replay's own devices send their presses (a window's; headless, nothing does): the
  // game reads none of them, only the controls.
  Input& replay_window_input() { return *ignored_input_; }

 private:
  // Lets create() use make_unique while the constructor stays closed to others.
  struct Key {
    explicit Key() = default;
  };

 public:
  explicit Game(Key);

 private:
  static std::unique_ptr<Game> open(const GameOptions& options, std::unique_ptr<GlSurface> window, std::string* error,
                                    bool* usage_error);
  // All of create() that needs no window, in the order a failure is reported: the content,
  // the save, the input script, the services; false with the message in `error`.
  bool start_up(std::string* error, bool* usage_error);
  // Registers the components, reads and checks the content and opens the preference store;
  // the message of what failed, empty when all is ready.
  std::string load_content_and_prefs();
  WindowOptions window_options() const;
  bool install_services(std::string* error);
  // Picks the device and picture backends of this run, after the services: windowed, the SDL
  // platform and the GL renderer; headless, the null platform (the script feeds Input) and the
  // null renderer.
  bool install_backends(std::string* error);
  // The sounds/*.wav of the content: by its index or from its archive when it has one, else
  // from the folder.
  void load_sounds();
  void entered_background() override;
  void entered_foreground() override;
  void observe(const InputCall& call) override;
  // Reads the --replay recording and puts its seed, scene, settings and save in the options;
  // false with the one-line reason in `error`.
  bool take_replay(std::string* error);
  // The save a replay plays with: in memory, filled from the recording.
  std::string open_replay_save();
  // Starts the recording of this run once the save is open (not in a replay).
  void start_recording();
  // Writes the recording at the end of the run: to --record, else into the kept flights when an
  // airplane flew; false when --record's file could not be written.
  bool finish_recording();
  // False when its --video could not be written.
  bool run_replay();
  // Once per scene a replay loads: its flight cameras take the view asked for.
  void hold_replay_view();
  // An in-game replay of the last flight (app/game_watch.cpp): unseen up to the flight, then
  // shown at the desk's speed with the controls over it, until it is left or taken back.
  void run_watch();
  void show_watch_controls();
  // A windowed replay's own presses reach only the controls: the recorded input plays the flight.
  void take_control_presses();
  // The frame the replay starts showing from after a step back.
  long long back_target() const;
  void set_drawing(bool on);
  // The run's recording, for the replay the result screen asked for.
  void prepare_watch();
  // Notes where the airplane flies, for a replay of its flight.
  void follow_airplane();
  void run_windowed();
  void frame(double dt);
  // The --fps line: figures of the flight frames only.
  std::string describe_flight_frames() const;

  GameOptions options_;
  Log log_;
  Random random_;
  Settings settings_;
  Input input_;
  // Outlives the engine: an ad overlay torn down with it gives the foreground back.
  AppLifecycle lifecycle_;
  ComponentRegistry registry_;
  Resources resources_;
  // The content's index or archive, when it has one: the engine's way to the content's files.
  std::unique_ptr<ContentFiles> content_files_;
  std::unique_ptr<PrefStore> prefs_;
  // Until the player has been told that a damaged save was replaced.
  std::unique_ptr<SaveDamageNotice> save_damage_;
  // Outlives the engine: the components' requests cancel through it as they go.
  std::unique_ptr<HttpClient> net_;
  std::unique_ptr<NumberFormat> numbers_;
  std::unique_ptr<LinkService> links_;
  std::unique_ptr<FileShelf> shelf_;
  std::unique_ptr<Display> display_;
  // Outlive the engine: its ad handles and overlays go first.
  std::unique_ptr<SimulatedPrimaryNetwork> primary_ads_;
  std::unique_ptr<SimulatedVideoNetwork> video_ads_;
  // Torn down in ~Game in the order each needs: audio before the engine, physics after it.
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<GlSurface> surface_;
  std::string window_error_;  // why the window did not open in create()
  std::unique_ptr<PlatformBackend> platform_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<UiEvents> ui_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<ScriptPlayer> script_;
  std::unique_ptr<Autopilot> autopilot_;
  bool services_started_ = false;
  std::unique_ptr<RecordingWriter> recorder_;
  bool flew_ = false;  // an airplane was flown in this run
  std::unique_ptr<Recording> replay_;
  ReplayDesk desk_;
  std::shared_ptr<const Recording> watch_recording_;  // the run so far, once a replay of it is asked for
  bool drawing_ = true;
  std::vector<InputEvent> control_events_;  // kept: taking presses allocates nothing once sized
  // The airplane: whether it flew in the last frame, since which frame its flight runs, the scene
  // loads at that time, its last frame and position.
  bool airplane_now_ = false;
  long long flight_from_ = 0, airplane_last_ = 0;
  std::size_t flight_loads_ = 0;
  vec3 airplane_at_{0.0f};
  std::unique_ptr<ReplayPlayer> replayer_;
  std::size_t replay_view_loads_ = 0;  // the scene loads whose view hold_replay_view() has set
  // A windowed replay's devices feed this one, which the game does not read.
  std::unique_ptr<Input> ignored_input_;
  // With --fps: the frames in which an airplane flies (menus draw far faster and would flatter).
  FrameStats flight_frames_;
  FrameStats all_frames_;
  double first_frame_ms_ = -1.0;
  // What the run holds, once a minute of game time (the report's "samples"): a long run's
  // memory and counts that must not grow.
  struct Sample {
    double time;
    long rss_kb;
    std::size_t objects, routines, requests, log_entries;
  };
  Sample sample_now() const;
  std::vector<Sample> samples_;
  double next_sample_ = 60.0;
};

// The content folder: the option, else $RCFLIGHT_CONTENT, else share/rcflight beside the
// program's folder (installed, and in the build folder).
std::string resolve_content_dir(const std::string& option);

}  // namespace rc
