#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace rc {

struct Recording;

// What the command line asks of one run of the game.
struct GameOptions {
  bool headless = false;
  double seconds = -1.0;  // game seconds to run; negative runs until the window closes
  std::string scene = "Intro";
  std::optional<std::uint64_t> seed;
  std::string prefs_path;
  std::string content_dir;
  bool dev = false;
  std::string log_file;
  std::string script_file;
  std::string report_file;
  std::string screenshot_file;
  bool autopilot = false;
  // Where this run's recording goes (empty: the last flights are kept beside the save).
  std::string record_file;
  // A recording to play instead of taking input: its seed, scene, settings and save replace
  // the run's own, and the real save is left alone.
  std::string replay_file;
  // The view a replay's flights start in ("chase", "cockpit", "ground"); empty: as recorded.
  std::string replay_view;
  // How many times faster than recorded a windowed replay plays.
  double replay_speed = 1.0;
  // A windowed replay watched with the in-game replay controls over it.
  bool replay_controls = false;
  // A replay drawn offline into this YUV4MPEG2 video, at video_fps frames a second.
  std::string video_file;
  int video_fps = 30;
  // An in-game replay of the run's last flight ("Watch replay"): the run's recording in memory,
  // played unseen up to frame watch_show_from, shown with the replay controls from there and
  // ended at frame watch_end, where the airplane was last seen; the flight began at frame
  // watch_flight_from (frames counted from the run's start).
  std::shared_ptr<const Recording> watch;
  long long watch_show_from = 0, watch_flight_from = 0, watch_end = 0;
  // The run a watched replay goes back to when it is left: the game's own options.
  std::shared_ptr<const GameOptions> resume;
  bool fullscreen = false;
  // The window's size in points at start (the game screen is laid out for 800 x 480).
  int window_width = 800, window_height = 480;
  bool vsync = true;  // benchmarks draw as fast as they can
  bool fps = false;   // figures of the flight frames at exit, in the log and the report
  // Named settings such as server addresses and the maker's website domain ("maker.domain").
  std::map<std::string, std::string> settings;
  // Length of one headless frame in seconds.
  double frame_dt = 0.02;
  // When the program started, for the report's time to the first frame.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

}  // namespace rc
