#pragma once
// Settings that are not scene content: they come from command-line options (or their
// environment variables) and are an engine service: engine.service<Settings>().
#include <map>
#include <string>

namespace rc {

struct Settings {
  // Plays the part of running inside the development editor.
  bool development = false;
  // A run without a window: simulated time as fast as possible, input from a script.
  bool headless = false;
  std::string content_dir;
  // Named values such as server addresses ("leaderboard.url").
  std::map<std::string, std::string> values;

  std::string value(const std::string& key, const std::string& fallback = "") const {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
};

}  // namespace rc
