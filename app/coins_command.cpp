/*
 * Opens the preference file, picks out the wallet entries by their encrypted key prefix, decrypts
 * each value and prints the balances. Results are collected first and printed last, so one
 * unreadable balance ends the command with no balance printed.
 */
#include "app/coins_command.hpp"

#include <charconv>
#include <filesystem>
#include <ostream>
#include <utility>
#include <vector>

#include "economy/scramble_codec.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/log.hpp"

namespace rc {

int run_coins_command(const std::string& prefs_path, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // Only a clear "does not exist" ends here; if the check itself fails, ec is set and opening the
  // file gets to report the problem.
  if (!std::filesystem::exists(prefs_path, ec) && !ec) {
    err << "coins: no coin balance in " << prefs_path << " (no such file)\n";
    return 1;
  }
  Log log;
  log.set_console(false);
  PrefStoreOpen opened = PrefStore::open(prefs_path, &log, NewFile::MadeNow, DamagedFile::Refuse);
  if (!opened.store) {
    err << opened.error << '\n';
    return 1;
  }
  const std::string separator = ScrambleCodec::kDefaultSeparator;
  const ScrambleCodec codec(ScrambleCodec::shipped_definitions(), separator);
  const std::string prefix = codec.encrypt("QuorelCoins-");

  std::vector<std::pair<std::string, int>> wallets;
  for (const PrefEntry& e : opened.store->entries()) {
    if (e.kind != PrefKind::Text || !e.key.starts_with(prefix)) continue;
    const std::string id = e.key.substr(prefix.size());
    // A value that fails to decrypt becomes an empty string, which the check below refuses.
    const std::string plain = codec.decrypt(e.value).value_or("");
    int balance = 0;
    const char* end = plain.data() + plain.size();
    const auto [ptr, perr] = std::from_chars(plain.data(), end, balance);
    // The number must fill the whole text: "150" and "-5" pass, "12x" stops before the end, and a
    // value too large for int sets perr.
    if (plain.empty() || perr != std::errc() || ptr != end) {
      err << "coins: the balance of " << id << " in " << prefs_path << " is not a whole number: \"" << plain << "\"\n";
      return 1;
    }
    wallets.emplace_back(id, balance);
  }
  if (wallets.empty()) {
    err << "coins: no coin balance in " << prefs_path << '\n';
    return 1;
  }
  if (wallets.size() == 1) {
    out << wallets.front().second << '\n';
    return 0;
  }
  for (const auto& [id, balance] : wallets) out << id << '\t' << balance << '\n';
  return 0;
}

}  // namespace rc
