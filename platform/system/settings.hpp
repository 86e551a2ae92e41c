#pragma once
// Settings that are not scene content: they come from command-line options (or their
// environment variables) and are an engine service: engine.service<Settings>().
//
// Every named setting (`--set KEY=VALUE`) is declared once, in the table in settings.cpp, with
// its default and a one-line description; a key that is not declared there is refused.
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace rc {

struct SettingDeclaration {
  std::string_view name;
  std::string_view fallback;  // the value when the run gives none
  std::string_view description;
};

// Every named setting the game reads, sorted by name.
std::span<const SettingDeclaration> declared_settings();
// Null when no setting of that name is declared.
const SettingDeclaration* find_setting(std::string_view name);
// One line per declared setting (name, default, description), for --help and `rcflight settings`.
std::string describe_settings();

class Engine;

struct Settings {
  // The engine's default when the run registered none: every setting at its default.
  static std::unique_ptr<Settings> make_fallback(Engine&) { return std::make_unique<Settings>(); }

  // Plays the part of running inside the development editor.
  bool development = false;
  // A run without a window: simulated time as fast as possible, input from a script.
  bool headless = false;
  std::string content_dir;
  // Named values given for this run ("maker.domain"); the others keep their declared default.
  std::map<std::string, std::string> values;

  // Keeps the value of a declared setting; false with a message naming the key otherwise.
  bool set(const std::string& key, std::string value, std::string* error = nullptr);
  // The value given for this run, else the declared default (empty for an undeclared key).
  std::string value(const std::string& key) const;
};

}  // namespace rc
