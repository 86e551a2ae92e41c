// The collected-coins record: a record of coin names grows by ",name" and is stored and read
// back byte for byte in a real save file, whatever bytes the names hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_save.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first line is the stored record, the next one a coin picked up.
  const std::size_t nl = text.find('\n');
  const std::string record = text.substr(0, nl);
  const std::string coin = nl == std::string::npos ? "" : text.substr(nl + 1);
  rc::PrefStore& prefs = rc::fuzz::save_file("rc_fuzz_coins");
  if (!prefs.set_string("QuorelCoins", record) || prefs.get_string("QuorelCoins", "") != record) std::abort();
  const std::string grown = prefs.get_string("QuorelCoins", "") + "," + coin;
  if (!prefs.set_string("QuorelCoins", grown)) std::abort();
  const std::string back = prefs.get_string("QuorelCoins", "");
  if (back != grown || back.find(coin) == std::string::npos) std::abort();
  return 0;
}
