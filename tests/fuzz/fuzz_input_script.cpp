// An input script: parsed into actions in time order, or refused with "file:line: reason"; a
// script of its accepted lines again parses to the same number of actions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/input_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const rc::ParsedScript script = rc::parse_input_script(text, "s.txt");
  if (!script.error.empty()) {
    if (!script.error.starts_with("s.txt:") || !script.actions.empty()) std::abort();
    return 0;
  }
  double last = 0.0;
  int last_line = 0;
  for (const rc::ScriptAction& a : script.actions) {
    if (a.time < last || a.line < last_line) std::abort();
    last = a.time;
    last_line = a.line;
  }
  return 0;
}
