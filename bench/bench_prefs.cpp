// Write latency of the preference store: every set is a committed, fsynced transaction on
// the frame thread, so the tail matters more than the mean. Goal: p99 well under 1000 us.
// The cost of opening a save, with its check for damage (SQLite's quick check), on a save of a
// real player's size (8 KB, the game's own entries) and on a larger one: it runs beside the
// content's loading before the first frame, whose budget is 30 ms headless.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/prefs/pref_store.hpp"
#include "platform/prefs/save_damage.hpp"

namespace {

class TempPrefsFile {
 public:
  TempPrefsFile() {
    std::string pattern = "/tmp/rcprefs-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
  }
  ~TempPrefsFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempPrefsFile(const TempPrefsFile&) = delete;
  TempPrefsFile& operator=(const TempPrefsFile&) = delete;
  std::string path() const { return (dir_ / "prefs.sqlite").string(); }

 private:
  std::filesystem::path dir_;
};

// Times each write on its own and reports percentiles of those times in microseconds.
template <class Write>
void measure_writes(benchmark::State& state, Write write) {
  TempPrefsFile file;
  rc::PrefStoreOpen opened = rc::PrefStore::open(file.path());
  if (!opened.store) {
    state.SkipWithError(opened.error.c_str());
    return;
  }
  std::vector<double> micros;
  int i = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = write(*opened.store, i++);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (!ok) {
      state.SkipWithError("write failed");
      break;
    }
  }
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

// The game writes a handful of keys over and over: coins, mission, markers.
const std::vector<std::string>& keys() {
  static const std::vector<std::string> k = [] {
    std::vector<std::string> out;
    for (int i = 0; i < 16; ++i) out.push_back("marker_" + std::to_string(i));
    return out;
  }();
  return k;
}

void BM_PrefsSetInt(benchmark::State& state) {
  measure_writes(state, [](rc::PrefStore& store, int i) { return store.set_int(keys()[i % keys().size()], i); });
}

// About the size of a player record after a long career.
void BM_PrefsSetString(benchmark::State& state) {
  std::string record = R"({"name":"Ace","flights":[)";
  for (int i = 0; i < 40; ++i) record += R"({"plane":"trainer","time":123.45,"score":9876},)";
  record += "{}]}";
  const std::string records[2] = {record, record + " "};
  measure_writes(state, [&](rc::PrefStore& store, int i) { return store.set_string("player_record", records[i % 2]); });
}

// A closed save with the game's entries and `extra` more of a record's size, as a player leaves it.
void make_save(const std::string& path, int extra) {
  rc::PrefStoreOpen opened = rc::PrefStore::open(path);
  rc::PrefStore& s = *opened.store;
  rc::PrefTransaction all = s.transaction();
  s.set_string("6aw8youfmypj3fyf1aiy6e6vygme8y609uypj3fy6evby13nlyeksiy-yrcflight", "sbkdyzgzkyzgzky");
  s.set_string("GameLanguage", "id");
  s.set_string("QuorelCoins", ",Mission2Coin2-Flight,Mission2Coin3-Flight,Mission3Coin1-Flight");
  s.set_int("bestTime1", 40100);
  s.set_int("currentMission", 3);
  s.set_string("gamedata", R"({"poin":5575,"nickname":"AcePilot","playerid":"16396"})");
  s.set_int("tipsSeen", 1);
  for (int i = 0; i < extra; ++i) s.set_string("extra" + std::to_string(i), std::string(1000, 'x'));
}

void BM_PrefsOpenExisting(benchmark::State& state) {
  TempPrefsFile file;
  make_save(file.path(), int(state.range(0)));
  for (auto _ : state) {
    rc::PrefStoreOpen opened = rc::PrefStore::open(file.path());
    if (!opened.store || opened.salvaged) {
      state.SkipWithError("the save did not open whole");
      break;
    }
  }
  state.counters["file_kb"] = double(std::filesystem::file_size(file.path())) / 1024.0;
}

void BM_PrefsDamageCheck(benchmark::State& state) {
  TempPrefsFile file;
  make_save(file.path(), int(state.range(0)));
  for (auto _ : state) {
    if (!rc::SaveDamage::find(file.path()).empty()) {
      state.SkipWithError("the save was found damaged");
      break;
    }
  }
  state.counters["file_kb"] = double(std::filesystem::file_size(file.path())) / 1024.0;
}

BENCHMARK(BM_PrefsOpenExisting)->Arg(0)->Arg(500)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsDamageCheck)->Arg(0)->Arg(500)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsSetInt)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsSetString)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
