// rcflight: the game. `rcflight [options]` plays; `rcflight prefs list|get KEY|delete KEY`
// looks at a save; `rcflight coins` prints its coin balance; `rcflight settings` lists the
// settings --set takes.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>

#include "app/coins_command.hpp"
#include "app/game.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/prefs/prefs_command.hpp"

namespace {

// A number option between lo and hi. CLI11's own range checks let NaN through (every comparison
// with it is false) and print an open bound as a 309-digit number.
CLI::Validator finite_number(double lo, double hi = INFINITY) {
  const auto text = [](double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  };
  const std::string range = std::isinf(hi) ? "at least " + text(lo) : "from " + text(lo) + " to " + text(hi);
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

}  // namespace

int main(int argc, char** argv) {
  rc::GameOptions o;  // notes the start time first thing
  CLI::App app{"rcflight: fly a radio-controlled model airplane"};
  app.set_version_flag("--version", "rcflight 0.1");
  app.add_flag("--headless", o.headless, "Run without a window or sound; simulated time as fast as possible");
  app.add_option("--seconds", o.seconds, "Run this many seconds of game time, then exit")->check(finite_number(0));
  app.add_option("--scene", o.scene, "The first scene")->capture_default_str();
  app.add_option("--seed", o.seed, "Seed of the random draws, for reproducible runs")->envname("RCFLIGHT_SEED");
  app.add_option("--prefs", o.prefs_path, "The preference file")->envname("RCFLIGHT_PREFS");
  app.add_option("--content", o.content_dir, "The content folder")->envname("RCFLIGHT_CONTENT");
  app.add_flag("--dev", o.dev, "Development mode (as if inside the development editor)")->envname("RCFLIGHT_DEV");
  app.add_option("--log", o.log_file, "Also write the debug log to this file")->envname("RCFLIGHT_LOG");
  app.add_option("--script", o.script_file, "Input script for headless runs");
  app.add_option("--report", o.report_file, "Write a JSON summary of the run here at exit");
  app.add_option("--screenshot", o.screenshot_file, "Write a PNG of the last frame here at exit");
  app.add_flag("--autopilot", o.autopilot, "A scripted pilot flies every airplane");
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
  app.add_option("--set", settings, "A named setting, KEY=VALUE (for example maker.domain=example.org); repeatable")
      ->envname("RCFLIGHT_SET")
      ->delimiter(',')
      ->check([](const std::string& kv) {
        const auto eq = kv.find('=');
        return eq == std::string::npos || eq == 0 ? std::string("a setting is KEY=VALUE") : std::string();
      });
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

  for (const std::string& kv : settings) {
    const auto eq = kv.find('=');
    o.settings[kv.substr(0, eq)] = kv.substr(eq + 1);
  }

  if (*settings_cmd) {
    std::cout << rc::describe_settings();
    return 0;
  }
  if (*prefs) {
    const std::string path = o.prefs_path.empty() ? rc::PrefStore::default_path() : o.prefs_path;
    return rc::run_prefs_command(prefs_args, path, std::cout, std::cerr);
  }
  if (*coins) {
    const std::string path = o.prefs_path.empty() ? rc::PrefStore::default_path() : o.prefs_path;
    return rc::run_coins_command(path, std::cout, std::cerr);
  }

  std::string error;
  bool usage_error = false;
  auto game = rc::Game::create(o, &error, &usage_error);
  if (!game) {
    std::cerr << error << '\n';
    return usage_error ? 2 : 1;
  }
  return game->run();
}
