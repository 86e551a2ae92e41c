#pragma once
// `rcflight coins`: the decoded coin balance of a save, for players and support.
//
// Prints the balance of every wallet in the preference file: the number alone when there is
// one wallet (the usual case), else one `appuniqueid<TAB>balance` line each. Exit codes: 0
// done; 1 no balance in the file, a balance that does not decode to a whole number, or a file
// that cannot be used. A missing file is not created.
#include <iosfwd>
#include <string>

namespace rc {

int run_coins_command(const std::string& prefs_path, std::ostream& out, std::ostream& err);

}  // namespace rc
