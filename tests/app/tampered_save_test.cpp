// Save files tampered with by hand or broken by the disk, each started by the real program: a
// clean start with the game's fallback for the bad value, the damaged-file path where the file
// itself is broken, and every entry that did not have to change kept byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "ads/no_ads_marker.hpp"
#include "economy/scramble_codec.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/settings.hpp"
#include "tests/app/program_run.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

// The same text gives the same bytes at each call, which the fixture relies on both to find the
// coin entry's key and to write balances.
std::string scrambled(const std::string& text) {
  return ScrambleCodec(ScrambleCodec::shipped_definitions(), ScrambleCodec::kDefaultSeparator).encrypt(text);
}

// Two digits a byte, high half first: the byte 0xE9 gives E (14) and then 9.
std::string hex(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // The cast comes first because char may be signed: a byte of 0x80 or more would shift as a
    // negative number and index before the table.
    out += kHex[std::uint8_t(c) >> 4];
    out += kHex[std::uint8_t(c) & 15];
  }
  return out;
}

// A text as an SQL literal, whatever bytes it holds.
std::string sql_text(const std::string& text) { return "CAST(X'" + hex(text) + "' AS TEXT)"; }

// Every entry as SQLite holds it: key, storage class and bytes.
std::string dump(const std::string& path) {
  // The storage class is part of each line because hex() alone gives 33 for both the integer 3 and
  // the text '3'. The inner ORDER BY keeps two dumps comparable, and hex keeps odd bytes from
  // breaking the lines.
  return RawDb(path).text(
      "SELECT group_concat(hex(key) || ' ' || typeof(value) || ' ' || hex(value), char(10)) "
      "FROM (SELECT * FROM prefs ORDER BY key)");
}

// What the run's report must say after the start, not what the file holds: a bad value may stay in
// the save while the game goes on with its fallback.
struct Expected {
  int mission;
  int coins;
  bool no_ads;
};

// Each test gets a folder and a finished save of its own. The members below are initialised in the
// order they stand, so dir must stay ahead of the paths made from it.
class TamperedSaveTest : public ::testing::Test {
 protected:
  TamperedSaveTest() {
    fs::create_directories(save_dir);
    // A player's save as the game leaves it, with progress, coins, the ad removal and Indonesian.
    EXPECT_EQ(start().status, 0);
    PrefStoreOpen opened = PrefStore::open(save);
    PrefStore& s = *opened.store;
    // The key is a scrambled prefix with an ending that is not spelled out here, so it is looked
    // up in the save the first run made.
    for (const PrefEntry& e : s.entries())
      if (e.key.starts_with(scrambled("QuorelCoins-"))) coin_key = e.key;
    EXPECT_FALSE(coin_key.empty());
    s.set_string(coin_key, scrambled("4321"));
    s.set_int("currentMission", 3);
    s.set_int("bestTime1", 41234);
    s.set_string("QuorelCoins", ",CoinA-Flight");
    s.set_string("GameLanguage", "id");
    s.set_string(marker.key, marker.value);
    // Let go before the file is read, so that base is taken once the store is done with it; s must
    // not be used after this.
    opened.store.reset();
    base = read_bytes(save);
  }

  // An empty path means the fixture's save. Each start reports to the same file, so read report()
  // before starting again.
  ProgramRun start(const std::string& wrapper = "", const std::string& path = "") {
    return run_rcflight("--headless --dev --scene Menu --seed 1 --seconds 2.5 --prefs " + (path.empty() ? save : path) +
                            " --report " + report_path,
                        wrapper);
  }
  // With exceptions off, a missing or malformed report comes back as a discarded value instead of
  // throwing from the parser.
  nlohmann::json report() {
    std::ifstream in(report_path);
    return nlohmann::json::parse(in, nullptr, false);
  }
  // The value is pasted in as SQL, so the caller picks its type: -1 is an integer literal, '3' a
  // text. The key must already be there, as an UPDATE that matches no row changes nothing.
  void set(const std::string& key, const std::string& sql_value) {
    RawDb(save).exec("UPDATE prefs SET value = " + sql_value + " WHERE key = " + sql_text(key));
  }

  TempDir dir;
  const std::string save_dir = dir.file("save");
  const std::string save = save_dir + "/prefs.sqlite";
  const std::string report_path = dir.file("report.json");
  const NoAdsMarker marker = NoAdsMarker::of(Settings{});
  std::string coin_key;
  std::string base;
};

TEST_F(TamperedSaveTest, EachStartsCleanWithItsFallbackAndKeepsWhatItNeedNotChange) {
  const Expected as_saved{3, 4321, true};
  struct Case {
    std::string name;
    std::function<void()> tamper;
    Expected expected;
    bool damaged = false;
  };
  // The tampering is held as lambdas because it must run after the loop has put the good save
  // back. Expected values are mission, coins, no-ads: 2147483648 is one past the largest 32-bit
  // int and falls back to mission 1, an unreadable balance counts as 0, yet -250 is a readable
  // number and stands. A damaged file gives a new player's 1, 100 and false.
  std::vector<Case> cases = {
      {"currentMission -1", [&] { set("currentMission", "-1"); }, {1, 4321, true}},
      {"currentMission 0", [&] { set("currentMission", "0"); }, {1, 4321, true}},
      {"currentMission 2^31", [&] { set("currentMission", "2147483648"); }, {1, 4321, true}},
      {"currentMission as text", [&] { set("currentMission", "'3'"); }, {1, 4321, true}},
      {"a balance of letters", [&] { set(coin_key, sql_text(scrambled("12a4"))); }, {3, 0, true}},
      {"a negative balance", [&] { set(coin_key, sql_text(scrambled("-250"))); }, {3, -250, true}},
      {"a huge balance", [&] { set(coin_key, sql_text(scrambled("99999999999"))); }, {3, 0, true}},
      {"the balance as a number", [&] { set(coin_key, "4321"); }, {3, 0, true}},
      {"a no-ads marker of another value", [&] { set(marker.key, "'no'"); }, {3, 4321, false}},
      {"the no-ads marker as a number", [&] { set(marker.key, "1"); }, {3, 4321, false}},
      {"the language as a number", [&] { set("GameLanguage", "1"); }, as_saved},
      {"the player record as a number", [&] { set("gamedata", "7"); }, as_saved},
      {"the collected coins as a number", [&] { set("QuorelCoins", "7"); }, as_saved},
      {"a best time as text", [&] { set("bestTime1", "'fast'"); }, as_saved},
      {"a 10 MB player record",
       [&] {
         set("gamedata", sql_text(R"({"poin":0,"nickname":")" + std::string(10 << 20, 'n') + R"(","playerid":"1"})"));
       },
       as_saved},
      {"a file cut short", [&] { write_bytes(save, base.substr(0, 6000)); }, {1, 100, false}, true},
      {"a page of zeros",
       [&] { write_bytes(save, base.substr(0, 4096) + std::string(base.size() - 4096, '\0')); },
       {1, 100, false},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(save, base);
    // A write-ahead log or a damaged copy left by the case before would otherwise meet the
    // restored file, or be counted below.
    for (const auto& e : fs::directory_iterator(save_dir))
      if (e.path() != save) fs::remove(e.path());
    c.tamper();
    const std::string tampered = read_bytes(save);
    // A damaged file may not answer a query, so it is compared by its bytes instead.
    const std::string before = c.damaged ? "" : dump(save);
    const ProgramRun r = start();
    EXPECT_EQ(r.status, 0) << r.out;
    const nlohmann::json rep = report();
    // No case expects -99, so a field missing from the report fails here.
    EXPECT_EQ(rep.value("currentMission", -99), c.expected.mission);
    EXPECT_EQ(rep["wallet"].value("currentcoin", -99), c.expected.coins);
    EXPECT_EQ(rep.value("noAds", false), c.expected.no_ads);
    if (!c.damaged) {
      EXPECT_EQ(dump(save), before) << "an entry changed";
      continue;
    }
    EXPECT_NE(r.out.find("was damaged ("), std::string::npos) << r.out;
    int asides = 0;
    for (const auto& e : fs::directory_iterator(save_dir)) {
      const std::string name = e.path().filename().string();
      // The set-aside file's own log shares its prefix and is not a second copy.
      if (!name.starts_with("prefs.sqlite.damaged-") || name.ends_with("-wal")) continue;
      ++asides;
      EXPECT_EQ(read_bytes(e.path().string()), tampered) << "the damaged file is kept byte for byte";
    }
    EXPECT_EQ(asides, 1);
    // By now this path holds the new save that replaced the damaged one.
    EXPECT_EQ(RawDb(save).text("PRAGMA integrity_check"), "ok");
  }
}

TEST_F(TamperedSaveTest, ALockedSaveStartsAsSavedAndAMissingFolderIsMade) {
  {
    RawDb other(save);
    // This takes SQLite's write lock and holds it through the run: the program can still read the
    // save but cannot write to it.
    other.exec("BEGIN IMMEDIATE");
    const ProgramRun r = start();
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(report().value("currentMission", -99), 3);
    EXPECT_EQ(report()["wallet"].value("currentcoin", -99), 4321);
    other.exec("ROLLBACK");
  }
  // The other connection rolled back without a change, so a differing byte would come from the
  // run.
  EXPECT_EQ(read_bytes(save), base);

  const std::string elsewhere = dir.file("not/made/yet/prefs.sqlite");
  const ProgramRun r = start("", elsewhere);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(report()["wallet"].value("currentcoin", -99), 100);
  EXPECT_TRUE(fs::exists(elsewhere));
}

TEST_F(TamperedSaveTest, OnAReadOnlyFileSystemTheSaveServesAndIsLeftAsItWas) {
  // As root a file's mode does not stop writes: the folder is mounted read-only in a mount
  // namespace of the run's own.
  if (::geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "needs root and unshare(1) to mount the save's folder read-only";
  // The word sh after the script becomes $0 and the folder $1; shift drops the folder, and exec
  // runs the rest of the command line. The mount lives only in the run's own namespace, so the
  // test itself can still write to the folder afterwards.
  const std::string wrapper =
      "unshare -m sh -c 'mount --bind -o ro \"$1\" \"$1\" && shift && exec \"$@\"' sh " + save_dir + " ";
  const ProgramRun r = start(wrapper);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(report().value("currentMission", -99), 3);
  EXPECT_EQ(report()["wallet"].value("currentcoin", -99), 4321);
  EXPECT_EQ(read_bytes(save), base);

  // A change the start must make cannot be saved there: the run says which, and fails.
  RawDb(save).exec("DELETE FROM prefs WHERE key = 'GameLanguage'");
  // With its language entry gone the save is no longer complete, so this start has something to
  // write, unlike the one above that ended with 0.
  const ProgramRun changed = start(wrapper);
  EXPECT_EQ(changed.status, 1) << changed.out;
  EXPECT_NE(changed.out.find("prefs: changes not saved to " + save + " ("), std::string::npos) << changed.out;
  EXPECT_NE(changed.out.find("\"GameLanguage\""), std::string::npos) << changed.out;
}

}  // namespace
}  // namespace rc::test
