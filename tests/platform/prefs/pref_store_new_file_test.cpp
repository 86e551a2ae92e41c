/*
 * Follows a store through the time when its file is not yet made. A second connection locks the
 * empty file, the store takes writes and answers reads from memory, then the lock is released and
 * the same entries must turn up in the file, both to a raw connection and to a reopened store.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/prefs/pref_store.hpp"
#include "platform/system/log.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace rc {
namespace {

using test::RawDb;
using test::TempDir;

// Another connection holding the empty file keeps the worker from making it, so what the store
// answers meanwhile comes from what it holds.
TEST(PrefStoreNewFile, AnswersFromWhatItHoldsWhileTheFileIsMadeAndThenTheFileKeepsIt) {
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite");
  test::write_bytes(path, "");
  auto holder = std::make_unique<RawDb>(path);
  holder->exec("BEGIN EXCLUSIVE");
  Log log;
  log.set_console(false);

  PrefStoreOpen opened = PrefStore::open(path, &log, NewFile::MadeBeside);
  ASSERT_TRUE(opened.store) << opened.error;
  PrefStore& store = *opened.store;
  // The default equals no stored value: has_key below shows that reading did not create the key.
  EXPECT_EQ(store.get_int("mission", 1), 1);
  EXPECT_FALSE(store.has_key("mission"));
  EXPECT_TRUE(store.set_int("gone", 1));
  // Order matters among held changes: this clears gone but not the keys set after it.
  EXPECT_TRUE(store.delete_all());
  EXPECT_TRUE(store.set_int("mission", 3));
  EXPECT_TRUE(store.set_string("record", R"({"poin":0})"));
  EXPECT_TRUE(store.set_string("lang", "id"));
  EXPECT_TRUE(store.delete_key("lang"));
  EXPECT_TRUE(store.set_int("kind", 5));
  // The later text replaces the held integer, so get_int falls back to its default.
  EXPECT_TRUE(store.set_string("kind", "five"));
  EXPECT_EQ(store.get_int("kind", -1), -1);
  EXPECT_EQ(store.get_string("mission", "default"), "default");
  EXPECT_EQ(store.get_string("record", ""), R"({"poin":0})");
  EXPECT_FALSE(store.has_key("gone"));
  const std::vector<PrefEntry> held = {
      {"kind", PrefKind::Text, "five"}, {"mission", PrefKind::Int, "3"}, {"record", PrefKind::Text, R"({"poin":0})"}};
  EXPECT_EQ(store.entries(), held);
  // Still zero bytes, which proves that the answers above did not come from the file.
  EXPECT_EQ(std::filesystem::file_size(path), 0u);

  // The lock has to go before settle(), since the file cannot be made while it is held.
  holder->exec("COMMIT");
  holder.reset();
  store.settle();
  // Waits for the file, so it is in the file when it returns.
  EXPECT_TRUE(store.set_int("after", 9));
  RawDb outside(path);
  EXPECT_EQ(outside.text("SELECT value FROM prefs WHERE key = 'after'"), "9");
  EXPECT_EQ(outside.text("SELECT value FROM prefs WHERE key = 'mission'"), "3");
  EXPECT_EQ(outside.text("PRAGMA journal_mode"), "wal");

  opened.store.reset();
  PrefStoreOpen again = PrefStore::open(path);
  ASSERT_TRUE(again.store) << again.error;
  std::vector<PrefEntry> kept = held;
  // Entries are sorted by key, and after comes before kind.
  kept.insert(kept.begin(), {"after", PrefKind::Int, "9"});
  EXPECT_EQ(again.store->entries(), kept);
  // Waiting for the lock is no error, so nothing is logged.
  EXPECT_EQ(log.entries().size(), 0u);
}

}  // namespace
}  // namespace rc
