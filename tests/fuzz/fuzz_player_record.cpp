// The stored player record: a record read is written and read back the same, through JSON and
// through a real save file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/quorel_game_data.hpp"
#include "tests/fuzz/fuzz_save.hpp"

namespace {

bool same(const rc::QuorelGameData& a, const rc::QuorelGameData& b) {
  return a.poin == b.poin && a.nickname == b.nickname && a.playerid == b.playerid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto record = rc::QuorelGameData::from_json(text);
  if (!record) return 0;
  const std::string written = record->to_json();
  const auto again = rc::QuorelGameData::from_json(written);
  // A nickname that is not UTF-8 is written with U+FFFD, so it reads back changed but once only.
  if (!again || again->poin != record->poin || again->playerid != record->playerid) std::abort();
  if (again->to_json() != rc::QuorelGameData::from_json(again->to_json())->to_json()) std::abort();
  if (!rc::fuzz::save_file("rc_fuzz_record").set_string("gamedata", written) ||
      rc::fuzz::save_file("rc_fuzz_record").get_string("gamedata", "") != written)
    std::abort();
  const auto stored = rc::QuorelGameData::from_json(rc::fuzz::save_file("rc_fuzz_record").get_string("gamedata", ""));
  if (!stored || !same(*stored, *again)) std::abort();
  return 0;
}
