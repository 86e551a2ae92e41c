// rcflight: the game. `rcflight [options]` plays; `rcflight prefs list|get KEY|delete KEY`
// looks at a save; `rcflight coins` prints its coin balance; `rcflight settings` lists the
// settings --set takes.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "app/coins_command.hpp"
#include "app/game.hpp"
#include "app/session.hpp"
#include "app/user_folders.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/prefs/prefs_command.hpp"

namespace {

// A number option between lo and hi. CLI11's own range checks let NaN through (every comparison
// with it is false) and print an open bound as a 309-digit number.
CLI::Validator finite_number(double lo, double hi = INFINITY) {
  // to_chars writes the shortest text that reads back as the same number, such as 0.001, and adds
  // no terminating zero, hence the string built from two pointers.
  const auto text = [](double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  };
  const std::string range = std::isinf(hi) ? "at least " + text(lo) : "from " + text(lo) + " to " + text(hi);
  // CLI11 takes an empty answer as a pass and other text as the error to show. Both bounds are
  // inclusive, so 0.1 passes for a range from 0.001 to 0.1, while "5s" fails because the number
  // ends before the text does.
  return CLI::Validator(
      [=](std::string& s) {
        double v = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
          return "must be a finite number " + range + ", not " + s;
        if (v < lo || v > hi) return "must be " + range + ", not " + s;
        return std::string();
      },
      "NUMBER " + range);
}

// "WIDTHxHEIGHT", each from 1 to 16384.
bool parse_window_size(const std::string& s, int& w, int& h) {
  const char* end = s.data() + s.size();
  const auto a = std::from_chars(s.data(), end, w);
  if (a.ec != std::errc() || a.ptr == end || *a.ptr != 'x') return false;
  const auto b = std::from_chars(a.ptr + 1, end, h);
  return b.ec == std::errc() && b.ptr == end && w >= 1 && h >= 1 && w <= 16384 && h <= 16384;
}

// A file the game writes at exit or as it goes. Opening a FIFO for writing waits for a reader
// that may never come, so the run would hang before its first frame or at its end.
CLI::Validator output_file() {
  return CLI::Validator(
      [](std::string& s) {
        if (s.empty()) return std::string("the path is empty");
        struct stat st {};
        if (::stat(s.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
          return s + " is a FIFO or a socket, not a file";
        return std::string();
      },
      "FILE");
}

// CLI11 reads "-1" into an unsigned number as its two's complement and a number past the type's
// range as its largest value; a seed is meant to repeat a run, so it must be the number written.
CLI::Validator whole_seed() {
  return CLI::Validator(
      [](std::string& s) {
        std::uint64_t v = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
          return "must be a whole number from 0 to 18446744073709551615, not " + s;
        return std::string();
      },
      "UINT64");
}

std::string setting_format(const std::string& kv) {
  const auto eq = kv.find('=');
  return eq == std::string::npos || eq == 0 ? "a setting is KEY=VALUE, not \"" + kv + "\"" : std::string();
}

// The settings of RCFLIGHT_SET, which --set overrides key by key (CLI11's own reading of the
// variable would drop all of them, unchecked, as soon as one --set is given).
bool read_environment_settings(std::map<std::string, std::string>& out) {
  const char* env = std::getenv("RCFLIGHT_SET");
  if (!env || !*env) return true;
  const std::string text = env;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string kv = text.substr(start, end - start);
    if (const std::string why = setting_format(kv); !why.empty()) {
      std::cerr << "RCFLIGHT_SET: " << why << '\n';
      return false;
    }
    out[kv.substr(0, kv.find('='))] = kv.substr(kv.find('=') + 1);
    start = end + 1;
  }
  return true;
}

// Curl reads the CA file when a request starts; a FIFO there would hold the web client's
// thread, and the game with it at exit.
std::string ca_file_refusal(const std::map<std::string, std::string>& settings) {
  const auto it = settings.find("net.ca_file");
  if (it == settings.end() || it->second.empty()) return "";
  struct stat st {};
  if (::stat(it->second.c_str(), &st) != 0) return "net.ca_file: " + it->second + " cannot be read";
  if (!S_ISREG(st.st_mode)) return "net.ca_file: " + it->second + " is not a regular file";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  rc::GameOptions o;  // notes the start time first thing
  CLI::App app{"rcflight: fly a radio-controlled model airplane"};
  app.set_version_flag("--version", "rcflight " RCFLIGHT_VERSION);
  CLI::Option* headless =
      app.add_flag("--headless", o.headless, "Run without a window or sound; simulated time as fast as possible");
  app.add_option("--seconds", o.seconds, "Run this many seconds of game time, then exit")->check(finite_number(0));
  app.add_option("--scene", o.scene, "The first scene")->capture_default_str();
  app.add_option("--seed", o.seed, "Seed of the random draws, for reproducible runs")
      ->envname("RCFLIGHT_SEED")
      ->check(whole_seed());
  app.add_option("--prefs", o.prefs_path, "The preference file")->envname("RCFLIGHT_PREFS");
  app.add_option("--content", o.content_dir, "The content folder")->envname("RCFLIGHT_CONTENT");
  app.add_flag("--dev", o.dev, "Development mode (as if inside the development editor)")->envname("RCFLIGHT_DEV");
  app.add_option("--log", o.log_file, "Also write the debug log to this file")
      ->envname("RCFLIGHT_LOG")
      ->check(output_file());
  CLI::Option* script = app.add_option("--script", o.script_file, "Input script for headless runs");
  app.add_option("--report", o.report_file, "Write a JSON summary of the run here at exit")->check(output_file());
  app.add_option("--screenshot", o.screenshot_file, "Write a PNG of the last frame here at exit")->check(output_file());
  CLI::Option* autopilot = app.add_flag("--autopilot", o.autopilot, "A scripted pilot flies every airplane");
  CLI::Option* record =
      app.add_option("--record", o.record_file,
                     "Write this run's recording here (without it the last 10 flights are kept beside the save)")
          ->check(output_file());
  CLI::Option* replay = app.add_option("--replay", o.replay_file,
                                       "Play a recorded run again, headless or in a window, without touching the save")
                            ->excludes(autopilot)
                            ->excludes(record)
                            ->excludes(script);
  app.add_option("--view", o.replay_view, "The view a replay's flights are watched from: chase, cockpit or ground")
      ->check(CLI::IsMember({"chase", "cockpit", "ground"}))
      ->needs(replay);
  app.add_option("--speed", o.replay_speed, "How many times faster a windowed replay plays (1, 2, 4…)")
      ->check(finite_number(0.25, 16))
      ->needs(replay)
      ->capture_default_str();
  app.add_flag("--controls", o.replay_controls,
               "Watch a windowed replay with the in-game controls over it (speed, pause, back, view, leave)")
      ->needs(replay)
      ->excludes(headless);
  CLI::Option* video =
      app.add_option("--video", o.video_file,
                     "Draw the replay offline into this YUV4MPEG2 video (.y4m), in a window (under Xvfb: xvfb-run)")
          ->check(output_file())
          ->needs(replay)
          ->excludes(headless);
  app.add_option("--video-fps", o.video_fps, "Frames a second of the --video")
      ->check(CLI::Range(1, 120))
      ->needs(video)
      ->capture_default_str();
  app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
  std::string window_size = "800x480";
  app.add_option("--window-size", window_size, "The window's size at start, WIDTHxHEIGHT (for example 1920x1080)")
      ->check(CLI::Validator(
          [&o](std::string& s) {
            return parse_window_size(s, o.window_width, o.window_height)
                       ? std::string()
                       : "must be WIDTHxHEIGHT with each from 1 to 16384, not " + s;
          },
          "WIDTHxHEIGHT"))
      ->capture_default_str();
  app.add_flag("--fps", o.fps,
               "At exit, log the frame rate, frame-time percentiles, CPU time and draw calls of the flight frames "
               "(also in --report)");
  std::vector<std::string> settings;
  app.add_option("--set", settings,
                 "A named setting, KEY=VALUE (for example maker.domain=example.org); repeatable; also RCFLIGHT_SET, "
                 "which --set overrides key by key")
      ->delimiter(',')
      ->check(setting_format);
  app.add_option("--frame-dt", o.frame_dt, "Length of a headless frame in seconds")
      ->check(finite_number(0.001, 0.1))
      ->capture_default_str();

  app.footer("Settings for --set KEY=VALUE:\n" + rc::describe_settings());
  CLI::App* settings_cmd = app.add_subcommand("settings", "List the settings --set takes, with their defaults");

  std::vector<std::string> prefs_args;
  CLI::App* prefs = app.add_subcommand("prefs", "Show or change the stored preferences: list | get KEY | delete KEY");
  prefs->add_option("args", prefs_args, "list, get KEY or delete KEY");
  prefs->fallthrough();  // `rcflight prefs list --prefs FILE` reads the game's --prefs
  CLI::App* coins = app.add_subcommand("coins", "Print the coin balance kept in the preference file");
  coins->fallthrough();

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }

  if (!read_environment_settings(o.settings)) return 2;
  // A video is drawn as fast as the machine draws, not at the screen's rate.
  if (!o.video_file.empty()) o.vsync = false;
  for (const std::string& kv : settings) {
    const auto eq = kv.find('=');
    o.settings[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  if (const std::string why = ca_file_refusal(o.settings); !why.empty()) {
    std::cerr << why << '\n';
    return 2;
  }

  if (*settings_cmd) {
    std::cout << rc::describe_settings();
    return 0;
  }
  if (*prefs) {
    const std::string path = o.prefs_path.empty() ? rc::default_prefs_path() : o.prefs_path;
    return rc::run_prefs_command(prefs_args, path, std::cout, std::cerr);
  }
  if (*coins) {
    const std::string path = o.prefs_path.empty() ? rc::default_prefs_path() : o.prefs_path;
    return rc::run_coins_command(path, std::cout, std::cerr);
  }

  std::string error;
  bool usage_error = false;
  auto game = rc::Game::create(o, &error, &usage_error);
  if (!game) {
    std::cerr << error << '\n';
    return usage_error ? 2 : 1;
  }
  return rc::run_session(std::move(game));
}
