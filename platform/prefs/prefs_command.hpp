#pragma once
// `rcflight prefs list|get KEY|delete KEY`: looks at and fixes the preference file by hand.
//
// args are the words after `prefs`. `list` prints one `key<TAB>kind<TAB>value` line per entry,
// kind being `int` or `text`; `get KEY` prints the value; `delete KEY` removes the entry.
// Keys and values are printed with backslash, newline, carriage return and tab escaped as
// \\ \n \r \t so each entry stays one line, and KEY is read back in that same form.
// Exit codes: 0 done, 1 no such key or the file cannot be used, 2 bad usage.
// No subcommand creates a missing file.
#include <iosfwd>
#include <string>
#include <vector>

namespace rc {

int run_prefs_command(const std::vector<std::string>& args, const std::string& prefs_path, std::ostream& out,
                      std::ostream& err);

}  // namespace rc
