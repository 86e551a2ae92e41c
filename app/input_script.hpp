#pragma once
// The input script of headless runs: one action a line, `<game-seconds> <action> <args…>`.
//   click <object>               taps the centre of the named UI button, as a finger would: the
//                                tap reaches what lies on top there, and a button covered by
//                                something else (an ad, a panel) fails the line
//   invoke <object>              calls the named button's binding directly, covered or not
//   axis <Horizontal|Vertical> v holds a named axis at v until changed
//   touch <down|move|up> <finger> <x> <y>
//                                a pointer in pixels of the 800 × 480 screen, origin bottom-left
//   press <object> <u> <v>       presses (or drags) a pointer on the named UI rectangle at its
//                                own normalised point (0 0 lower-left, 1 1 upper-right)
//   release <object>             lets go of the pointer pressed on that object
//   type "<text>"                types the text into the focused text field (\" and \\ inside)
//   key <backspace|enter|escape> presses that key
//   wheel <notches> [<object>]   turns the mouse wheel (positive: away from the player), with
//                                the mouse moved over the named UI rectangle's centre first
// Blank lines and lines starting with # are skipped. Times are seconds of game time since the
// start and must not decrease.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rc {

struct ScriptAction {
  enum class Kind { Click, Invoke, Axis, Touch, Press, Release, Type, Key, Wheel };
  double time = 0.0;
  Kind kind = Kind::Click;
  std::string name;  // object or axis name; touch phase; typed text; key
  int finger = 0;
  float x = 0.0f, y = 0.0f;
  int line = 0;
};

struct ParsedScript {
  std::vector<ScriptAction> actions;
  std::string error;  // "script.txt:3: …" when the script is refused
};

ParsedScript parse_input_script(const std::string& text, const std::string& source);
// A script is read whole; one this large is a mistake.
inline constexpr std::size_t kMaxScriptBytes = std::size_t(64) << 20;

// Reads and parses a regular file of at most kMaxScriptBytes (a leading UTF-8 byte-order mark is
// skipped); a missing file, a folder or a device is an error too.
ParsedScript load_input_script(const std::string& path);

}  // namespace rc
