#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/prefs/pref_store.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace rc {
namespace {

// How the child opens its new file: made at once, or beside it and settled before writing.
enum class Opening { MadeNow, MadeBesideSettled, MadeBesideUnsettled };

// The child opens its own store: an SQLite connection must never cross a fork.
[[noreturn]] void write_then_wait_to_be_killed(const std::string& path, Opening how, int ready_fd) {
  PrefStoreOpen opened =
      PrefStore::open(path, nullptr, how == Opening::MadeNow ? NewFile::MadeNow : NewFile::MadeBeside);
  if (opened.store && how == Opening::MadeBesideSettled) opened.store->settle();
  const bool ok = opened.store && opened.store->set_int("mission", 7) &&
                  opened.store->set_string("record", R"({"flights":12,"best":"loop"})") &&
                  opened.store->set_int("coins", 50) && opened.store->delete_key("coins");
  const char status = ok ? 'y' : 'n';
  if (write(ready_fd, &status, 1) != 1) _exit(1);
  for (;;) pause();
}

// Runs the child on a new file at `path` and kills it once it says its writes returned.
void kill_after_writes(const std::string& path, Opening how) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    write_then_wait_to_be_killed(path, how, ready[1]);
  }
  close(ready[1]);
  char status = 0;
  const ssize_t got = read(ready[0], &status, 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int wstatus = 0;
  ASSERT_EQ(waitpid(child, &wstatus, 0), child);
  ASSERT_EQ(got, 1);
  ASSERT_EQ(status, 'y');
  ASSERT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL);
}

TEST(PrefStoreDurability, ChangesSurviveTheProcessBeingKilledRightAfter) {
  for (const Opening how : {Opening::MadeNow, Opening::MadeBesideSettled}) {
    SCOPED_TRACE(how == Opening::MadeNow ? "made now" : "made beside, settled");
    test::TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    kill_after_writes(path, how);
    // The changes were never checkpointed into the main file: reading them back goes through
    // the recovery a crash leaves behind.
    EXPECT_GT(std::filesystem::file_size(path + "-wal"), 0u);

    PrefStoreOpen opened = PrefStore::open(path);
    ASSERT_TRUE(opened.store) << opened.error;
    EXPECT_EQ(opened.store->get_int("mission", 0), 7);
    EXPECT_EQ(opened.store->get_string("record", ""), R"({"flights":12,"best":"loop"})");
    EXPECT_FALSE(opened.store->has_key("coins"));
  }
}

// Killed while its new file may still be being made: the next start opens the file, or makes it
// anew, and finds the writes whole or not at all.
TEST(PrefStoreDurability, AKillWhileTheNewFileIsMadeLeavesAFileThatOpens) {
  for (int i = 0; i < 5; ++i) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    kill_after_writes(path, Opening::MadeBesideUnsettled);
    PrefStoreOpen opened = PrefStore::open(path);
    ASSERT_TRUE(opened.store) << opened.error;
    const bool kept = opened.store->has_key("mission");
    EXPECT_EQ(opened.store->get_int("mission", 0), kept ? 7 : 0);
    EXPECT_EQ(opened.store->has_key("record"), kept);
    EXPECT_TRUE(opened.store->set_int("mission", 8));
  }
}

}  // namespace
}  // namespace rc
