/*
 * Checks the store through its public calls, with a second raw connection acting as another
 * program where a test needs one. The fixture gives each test an open store on a fresh file. The
 * first tests cover round trips, defaults, the two kinds, deletion and order. The later ones write
 * odd values behind the store's back, then hold a lock to see that refused changes wait in memory
 * until a later try saves them.
 */
#include "platform/prefs/pref_store.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "platform/system/log.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace rc {
namespace {

using test::RawDb;
using test::TempDir;

// Returns null after recording a failure if the open fails; ASSERT_TRUE cannot be used in a
// function that returns a value.
std::unique_ptr<PrefStore> open_ok(const std::string& path, Log* log = nullptr) {
  PrefStoreOpen opened = PrefStore::open(path, log);
  EXPECT_TRUE(opened.store) << opened.error;
  return std::move(opened.store);
}

// The order of the members matters: path needs dir, and store needs path and log. They are
// destroyed in reverse, so the store closes before its log and its folder go.
class PrefStoreTest : public ::testing::Test {
 protected:
  PrefStoreTest() { log.set_console(false); }

  TempDir dir;
  std::string path = dir.file("prefs.sqlite");
  Log log;
  std::unique_ptr<PrefStore> store = open_ok(path, &log);
};

const std::vector<std::pair<std::string, int>> kInts = {
    {"zero", 0}, {"one", 1}, {"minus", -1}, {"min", INT_MIN}, {"max", INT_MAX}};
// The "nul" text gives its length, 6 + 1 + 5 = 12, because otherwise it would end at the zero
// byte. Keys must differ across both lists, since a test adds up their sizes.
const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"empty", ""},
    {"utf8", "Pilote d’essai ✈ 飞行"},
    {"controls", "line\nnext\ttab\\slash\r"},
    {"nul", std::string("before\0after", 12)},
    {"injection", "'); DROP TABLE prefs; --"},
    {"record", std::string(1 << 20, 'x')},
    {"", "the empty key is a key too"},
    {"key 'with' \"quotes\"", "q"},
};

// Neither default occurs in the lists, so a missing entry cannot pass for a stored one.
void expect_all_read_back(PrefStore& s) {
  for (const auto& [key, value] : kInts) EXPECT_EQ(s.get_int(key, 12345), value) << key;
  for (const auto& [key, value] : kTexts) EXPECT_EQ(s.get_string(key, "default"), value) << key;
}

TEST_F(PrefStoreTest, ValuesOfBothKindsRoundTripAndSurviveReopening) {
  for (const auto& [key, value] : kInts) ASSERT_TRUE(store->set_int(key, value));
  for (const auto& [key, value] : kTexts) ASSERT_TRUE(store->set_string(key, value));
  expect_all_read_back(*store);

  // Closes the old store first; the assignment alone would open the second while the first was
  // still alive.
  store.reset();
  store = open_ok(path, &log);
  expect_all_read_back(*store);
  EXPECT_EQ(store->entries().size(), kInts.size() + kTexts.size());
}

TEST_F(PrefStoreTest, MissingKeysGiveTheDefault) {
  EXPECT_FALSE(store->has_key("mission"));
  EXPECT_EQ(store->get_int("mission", 7), 7);
  EXPECT_EQ(store->get_string("language", "en"), "en");
  EXPECT_TRUE(store->entries().empty());
}

TEST_F(PrefStoreTest, EachEntryKeepsItsKindAndTheOtherKindReadsAsDefault) {
  store->set_int("coins", 42);
  store->set_string("digits", "42");
  EXPECT_EQ(store->get_string("coins", "none"), "none");
  EXPECT_EQ(store->get_int("digits", -1), -1);
  EXPECT_EQ(store->get_int("coins", -1), 42);

  // Writing the other kind replaces the entry, kind and all.
  store->set_string("coins", "many");
  store->set_int("digits", 7);
  EXPECT_EQ(store->get_int("coins", -1), -1);
  EXPECT_EQ(store->get_string("coins", ""), "many");
  EXPECT_EQ(store->entries(),
            (std::vector<PrefEntry>{{"coins", PrefKind::Text, "many"}, {"digits", PrefKind::Int, "7"}}));
}

TEST_F(PrefStoreTest, DeleteRemovesOneKeyAndDeleteAllEveryKey) {
  store->set_int("mission", 3);
  store->set_string("language", "de");
  store->set_int("coins", 10);
  EXPECT_TRUE(store->has_key("mission"));

  EXPECT_TRUE(store->delete_key("mission"));
  // Deleting a key that does not exist counts as success.
  EXPECT_TRUE(store->delete_key("never there"));
  EXPECT_FALSE(store->has_key("mission"));
  EXPECT_EQ(store->get_int("mission", -1), -1);
  EXPECT_TRUE(store->has_key("language"));

  EXPECT_TRUE(store->delete_all());
  EXPECT_TRUE(store->entries().empty());
  store.reset();
  EXPECT_TRUE(open_ok(path)->entries().empty());
}

// Bytes decide, not letters: "B" (0x42) comes before "a" (0x61), and "é" is last because its UTF-8
// form starts with 0xC3.
TEST_F(PrefStoreTest, EntriesAreSortedByKeyBytes) {
  for (const char* key : {"b", "a", "B", "aa", "", "é"}) store->set_int(key, 1);
  std::vector<std::string> keys;
  for (const PrefEntry& e : store->entries()) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "aa", "b", "é"}));
}

TEST_F(PrefStoreTest, StoredValuesOfNeitherKindReadAsDefault) {
  store->set_int("good", 5);
  RawDb raw(path);
  // The two integers lie one step outside the range of int. The store must find these keys yet
  // leave them out of its entries.
  raw.exec(
      "INSERT INTO prefs VALUES ('real', 1.5), ('blob', x'00ff'), ('too big', 2147483648),"
      " ('too small', -2147483649)");
  for (const char* key : {"real", "blob", "too big", "too small"}) {
    EXPECT_TRUE(store->has_key(key)) << key;
    EXPECT_EQ(store->get_int(key, 99), 99) << key;
    EXPECT_EQ(store->get_string(key, "d"), "d") << key;
  }
  EXPECT_EQ(store->entries(), (std::vector<PrefEntry>{{"good", PrefKind::Int, "5"}}));
}

TEST_F(PrefStoreTest, AWriteRefusedByALockIsKeptAndSavedOnceTheLockGoes) {
  store->set_int("coins", 1);
  store->set_string("name", "Ace");
  // With no wait, a write that meets the lock fails at once instead of holding up the test.
  store->set_write_wait(0);

  // Another process in the middle of a write holds the file.
  RawDb other(path);
  // Takes the write lock without changing anything; in WAL mode readers are not blocked by it.
  other.exec("BEGIN IMMEDIATE");
  EXPECT_FALSE(store->set_int("coins", 2));
  EXPECT_FALSE(store->delete_key("name"));
  // Not saved yet, not lost: the store reads what the player did.
  EXPECT_EQ(store->get_int("coins", -1), 2);
  EXPECT_FALSE(store->has_key("name"));
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
  EXPECT_EQ(log.entries()[0].text, "prefs: could not save \"coins\" to " + path + ": database is locked");
  // The second message names both keys, as the first change is still waiting.
  EXPECT_EQ(log.entries()[1].text, "prefs: could not save \"coins\" and \"name\" to " + path + ": database is locked");
  store->retry();
  EXPECT_EQ(log.entries().size(), 2u) << "a retry that finds the lock says nothing more";
  EXPECT_EQ(store->save_before_exit(0),
            "prefs: changes not saved to " + path + " (database is locked): \"coins\", \"name\"");
  other.exec("ROLLBACK");

  // The lock gone, the next try saves both in one transaction.
  EXPECT_EQ(store->save_before_exit(0), "");
  // Asked through the other connection, so the answer comes from the file and not from changes the
  // store holds in memory.
  EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'coins'"), "2");
  EXPECT_EQ(other.text("SELECT count(*) FROM prefs WHERE key = 'name'"), "0");
  EXPECT_EQ(log.entries().back().text, "prefs: the changes that waited are saved to " + path);
  EXPECT_TRUE(store->set_int("coins", 3));
}

}  // namespace
}  // namespace rc
