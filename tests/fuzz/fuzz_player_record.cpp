// The stored player record: a record read is written and read back the same, through JSON and
// through a real save file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/quorel_game_data.hpp"
#include "platform/prefs/pref_store.hpp"

namespace {

bool same(const rc::QuorelGameData& a, const rc::QuorelGameData& b) {
  return a.poin == b.poin && a.nickname == b.nickname && a.playerid == b.playerid;
}

rc::PrefStore& store() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("rc_fuzz_record_" + std::to_string(::getpid()) + ".sqlite")).string();
  static const std::unique_ptr<rc::PrefStore> s = [] {
    std::filesystem::remove(path);
    auto opened = rc::PrefStore::open(path);
    if (!opened.store) std::abort();
    return std::move(opened.store);
  }();
  return *s;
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
  if (!store().set_string("gamedata", written) || store().get_string("gamedata", "") != written) std::abort();
  const auto stored = rc::QuorelGameData::from_json(store().get_string("gamedata", ""));
  if (!stored || !same(*stored, *again)) std::abort();
  return 0;
}
