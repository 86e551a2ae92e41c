/*
 * Checks which files the store agrees to open, judged by their contents. A table of foreign files
 * drives the refusal test: each is built in a fresh folder, the folder is snapshotted, and after
 * the open both the error text and a second snapshot are compared. A separate test proves that the
 * fixture relying on a forked process leaves its journal. The last two cover accepted starting
 * points and paths that cannot hold a file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/prefs/pref_store.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace rc {
namespace {

using test::RawDb;
using test::TempDir;

// The value column has no declared type, so SQLite keeps integers and texts as given. Two cases
// use this exact table, so its shape cannot be what gets them refused.
constexpr const char* kOurTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;";

struct ForeignFile {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* reason;  // part of the error text
};

// The temporary handle closes at the end of the statement, so no connection or lock is left when
// the folder is snapshotted.
void sqlite_file(const std::string& path, const std::string& sql) { RawDb(path).exec(sql); }

const ForeignFile kForeignFiles[] = {
    {"text file", [](auto& p) { test::write_bytes(p, "coins=5\nmission=3\n"); }, "not an SQLite database"},
    {"shorter than the SQLite header", [](auto& p) { test::write_bytes(p, "SQLite"); }, "not an SQLite database"},
    {"other program's tables",
     [](auto& p) { sqlite_file(p, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES ('ace', 9);"); },
     "another program"},
    {"other program's WAL database",
     [](auto& p) { sqlite_file(p, "PRAGMA journal_mode=WAL; CREATE TABLE scores(name, points);"); }, "another program"},
    {"other program's WAL database with changes not yet folded in",
     [](auto& p) {
       RawDb raw(p);
       raw.exec("PRAGMA journal_mode=WAL; CREATE TABLE scores(name, points);");
       // Without this, the lambda's end would close the last connection, fold the WAL in and
       // remove it, leaving nothing that the previous case does not cover.
       raw.keep_wal_on_close();
       raw.exec("INSERT INTO scores VALUES ('ace', 9);");
     },
     "another program"},
    // Opening it for writing would roll the other program's half-done change back.
    {"other program's database with a hot rollback journal",
     [](auto& p) {
       sqlite_file(p,
                   "CREATE TABLE big(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                   " INSERT INTO big SELECT randomblob(2000) FROM n;");
       if (const pid_t child = fork(); child == 0) {
         // A change too large for the page cache spills into the file; the process dies mid-way.
         RawDb raw(p);
         raw.exec("PRAGMA cache_size = 2; BEGIN; UPDATE big SET x = randomblob(2000);");
         // Skips RawDb's destructor, which would roll the change back and remove the journal, and
         // keeps the child out of the rest of the test.
         _exit(0);
       } else {
         waitpid(child, nullptr, 0);
       }
     },
     "another program"},
    {"other program's empty database with its own id", [](auto& p) { sqlite_file(p, "PRAGMA application_id = 1234;"); },
     "another program"},
    {"prefs table of another shape", [](auto& p) { sqlite_file(p, "CREATE TABLE prefs(name TEXT, value INTEGER);"); },
     "another program"},
    // Only our mark makes a file ours, even when someone built the same table.
    {"our table without our mark", [](auto& p) { sqlite_file(p, kOurTable); }, "another program"},
    {"our mark on a prefs table of another shape",
     [](auto& p) {
       sqlite_file(p,
                   "PRAGMA application_id = 1380140624; PRAGMA user_version = 1;"
                   "CREATE TABLE prefs(key TEXT, value TEXT, extra);");
     },
     "prefs table"},
    // A typed value column would turn integers into texts.
    {"our mark on a prefs table with a typed value",
     [](auto& p) {
       sqlite_file(p,
                   "PRAGMA application_id = 1380140624; PRAGMA user_version = 1;"
                   "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;");
     },
     "prefs table"},
    {"our mark without a prefs table",
     [](auto& p) {
       sqlite_file(p, "PRAGMA application_id = 1380140624; PRAGMA user_version = 1; CREATE TABLE other(x);");
     },
     "prefs table"},
    {"a newer format of ours",
     [](auto& p) {
       // Mark and table are ours; only the format number, 2 instead of 1, differs.
       sqlite_file(p, std::string("PRAGMA application_id = 1380140624; PRAGMA user_version = 2;") + kOurTable);
     },
     "format 2"},
};

TEST(PrefStoreFile, RefusesFilesThatAreNotOursAndLeavesThemUntouched) {
  for (const ForeignFile& c : kForeignFiles) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    c.make(path);
    // Covers the whole folder, so an added -wal file or a journal rolled back and removed shows up
    // as a difference too.
    const auto before = snapshot(dir);

    PrefStoreOpen opened = PrefStore::open(path);
    EXPECT_FALSE(opened.store);
    EXPECT_NE(opened.error.find(path), std::string::npos) << opened.error;
    EXPECT_NE(opened.error.find(c.reason), std::string::npos) << opened.error;
    EXPECT_EQ(snapshot(dir), before);
  }
}

// Without a journal on disk, the refusal case would still pass, but as a plain foreign database.
// The fixture is found by part of its name, so renaming it makes this test fail.
TEST(PrefStoreFile, TheHotJournalFixtureLeavesAJournal) {
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite");
  for (const ForeignFile& c : kForeignFiles)
    if (std::string(c.name).find("hot rollback journal") != std::string::npos) c.make(path);
  EXPECT_TRUE(std::filesystem::exists(path + "-journal"));
}

// The first path lies in folders that do not exist yet, so open has to create them. The second has
// zero bytes and counts as new, unlike the six-byte file refused above.
TEST(PrefStoreFile, NewAndEmptyFilesBecomeMarkedWalPreferenceFiles) {
  TempDir dir;
  const std::string fresh = dir.file("a/b/prefs.sqlite");
  const std::string empty = dir.file("empty.sqlite");
  test::write_bytes(empty, "");
  for (const std::string& path : {fresh, empty}) {
    SCOPED_TRACE(path);
    {
      PrefStoreOpen opened = PrefStore::open(path);
      ASSERT_TRUE(opened.store) << opened.error;
      EXPECT_TRUE(opened.store->set_int("mission", 1));
    }
    // Opened only after the store has closed. Journal mode and application id are kept in the file
    // itself, so a fresh connection reports what the store wrote.
    RawDb raw(path);
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.text("PRAGMA application_id"), "1380140624");
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'mission'"), "1");
  }
}

TEST(PrefStoreFile, PathsThatCannotBeOpenedGiveAnError) {
  TempDir dir;
  test::write_bytes(dir.file("plain"), "x");
  std::filesystem::create_directory(dir.file("folder"));
  // A FIFO would block the open until someone wrote to it.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // Made beside the game or not, a file that cannot be made is refused at once.
  for (const NewFile new_file : {NewFile::MadeNow, NewFile::MadeBeside}) {
    // One path per obstacle: a folder, a parent that is a plain file, a FIFO, a device, and a
    // system folder where no file can be created.
    for (const std::string& path : {dir.file("folder"), dir.file("plain/prefs.sqlite"), dir.file("fifo"),
                                    std::string("/dev/zero"), std::string("/proc/prefs.sqlite")}) {
      PrefStoreOpen opened = PrefStore::open(path, nullptr, new_file);
      EXPECT_FALSE(opened.store) << path;
      EXPECT_NE(opened.error.find(path), std::string::npos) << opened.error;
    }
  }
  EXPECT_EQ(test::read_bytes(dir.file("plain")), "x");
}

}  // namespace
}  // namespace rc
