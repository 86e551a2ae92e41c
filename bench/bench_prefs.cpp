// Write latency of the preference store: every set is a committed, fsynced transaction on
// the frame thread, so the tail matters more than the mean. Goal: p99 well under 1000 us.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/prefs/pref_store.hpp"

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

BENCHMARK(BM_PrefsSetInt)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsSetString)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
