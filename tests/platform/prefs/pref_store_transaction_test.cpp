// Several changes saved as one: held while the transaction is open, read back from memory, and
// committed in one SQLite transaction at its end, on a file made now or beside the store.
#include <gtest/gtest.h>

#include "platform/prefs/pref_store.hpp"
#include "platform/system/log.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace rc {
namespace {

using test::RawDb;
using test::TempDir;
using test::wal_commits;

// The changes of one action: a value of each kind over an old one, a new key and a deletion.
void act(PrefStore& s) {
  s.set_int("coins", 0);
  s.set_string("marker", "on");
  s.delete_key("gone");
  s.set_int("mission", 3);
}

void expect_acted(PrefStore& s) {
  EXPECT_EQ(s.get_int("coins", -1), 0);
  EXPECT_EQ(s.get_string("marker", ""), "on");
  EXPECT_FALSE(s.has_key("gone"));
  EXPECT_EQ(s.get_int("mission", -1), 3);
  EXPECT_EQ(s.entries(), (std::vector<PrefEntry>{{"coins", PrefKind::Int, "0"},
                                                 {"kept", PrefKind::Text, "as it was"},
                                                 {"marker", PrefKind::Text, "on"},
                                                 {"mission", PrefKind::Int, "3"}}));
}

TEST(PrefTransaction, AnActionsChangesAreHeldThenCommittedAsOne) {
  for (const NewFile how : {NewFile::MadeNow, NewFile::MadeBeside}) {
    SCOPED_TRACE(how == NewFile::MadeNow ? "made now" : "made beside");
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    Log log;
    log.set_console(false);
    PrefStoreOpen opened = PrefStore::open(path, &log, how);
    ASSERT_TRUE(opened.store) << opened.error;
    PrefStore& s = *opened.store;
    s.settle();
    s.set_int("coins", 5000);
    s.set_string("gone", "x");
    s.set_string("kept", "as it was");
    const int before = wal_commits(path);
    {
      PrefTransaction action = s.transaction();
      act(s);
      {
        // An inner transaction joins the outer one: its end saves nothing yet.
        PrefTransaction inner = s.transaction();
        s.set_int("mission", 3);
      }
      expect_acted(s);
      // Another program sees none of it yet.
      RawDb other(path);
      EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'coins'"), "5000");
      EXPECT_EQ(other.text("SELECT count(*) FROM prefs WHERE key IN ('marker', 'mission')"), "0");
      EXPECT_EQ(wal_commits(path), before);
      EXPECT_TRUE(action.commit());
    }
    EXPECT_EQ(wal_commits(path), before + 1);
    opened.store.reset();
    PrefStoreOpen again = PrefStore::open(path, &log);
    ASSERT_TRUE(again.store) << again.error;
    expect_acted(*again.store);
    for (const LogEntry& e : log.entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
  }
}

TEST(PrefTransaction, DeletingEverythingInsideOneKeepsOnlyWhatCameAfter) {
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite");
  PrefStoreOpen opened = PrefStore::open(path);
  ASSERT_TRUE(opened.store) << opened.error;
  PrefStore& s = *opened.store;
  s.set_int("old", 1);
  {
    PrefTransaction action = s.transaction();
    s.delete_all();
    EXPECT_FALSE(s.has_key("old"));
    s.set_string("new", "n");
    EXPECT_EQ(s.entries(), (std::vector<PrefEntry>{{"new", PrefKind::Text, "n"}}));
  }
  RawDb other(path);
  EXPECT_EQ(other.text("SELECT group_concat(key) FROM prefs"), "new");
}

}  // namespace
}  // namespace rc
