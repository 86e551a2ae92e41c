/*
 * Runs the command-line tool for preferences as a function and checks its exit code and both
 * output streams. The fixture fills a file with ordinary and awkward entries and closes it, and
 * each test then passes arguments and a path to the command. Success gives 0, a missing key or a
 * refused file gives 1, and wrong usage gives 2.
 */
#include "platform/prefs/prefs_command.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "platform/prefs/pref_store.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace rc {
namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

class PrefsCommandTest : public ::testing::Test {
 protected:
  // The store is local, so it is closed when the constructor ends and the command opens the file
  // on its own.
  PrefsCommandTest() {
    PrefStoreOpen opened = PrefStore::open(path);
    opened.store->set_int("mission", 3);
    opened.store->set_int("coins", -5);
    opened.store->set_string("callsign", "Ace\tPilot\nTwo\\");
    opened.store->set_string("tab\tkey", "v");
    // Escape sequences would recolour the terminal or move its cursor.
    opened.store->set_string("z\x1b", "\x1b[31mred\x07\x7f");
  }

  // Output and errors go to separate streams, so a test can show that a message did not land among
  // the data.
  Outcome run(const std::vector<std::string>& args, const std::string& prefs_path) {
    std::ostringstream out, err;
    const int code = run_prefs_command(args, prefs_path, out, err);
    return {code, out.str(), err.str()};
  }
  Outcome run(const std::vector<std::string>& args) { return run(args, path); }

  test::TempDir dir;
  std::string path = dir.file("prefs.sqlite");
};

// Lines come in key order. Tabs inside a key or value are escaped, so a real tab always separates
// fields and a real newline always ends an entry.
TEST_F(PrefsCommandTest, ListPrintsOneEscapedLinePerEntry) {
  const Outcome r = run({"list"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out,
            "callsign\ttext\tAce\\tPilot\\nTwo\\\\\n"
            "coins\tint\t-5\n"
            "mission\tint\t3\n"
            "tab\\tkey\ttext\tv\n"
            "z\\x1b\ttext\t\\x1b[31mred\\x07\\x7f\n");
  EXPECT_EQ(r.err, "");
}

// A key copied from the list output can be given back as it stands. Hex digits may be in either
// case: \x1B finds the key that list prints as \x1b.
TEST_F(PrefsCommandTest, GetPrintsTheValueAndTakesKeysInTheEscapedForm) {
  struct Case {
    const char* key;
    const char* out;
  };
  for (const Case& c : {Case{"coins", "-5\n"}, Case{"callsign", "Ace\\tPilot\\nTwo\\\\\n"}, Case{"tab\\tkey", "v\n"},
                        Case{"z\\x1B", "\\x1b[31mred\\x07\\x7f\n"}}) {
    const Outcome r = run({"get", c.key});
    EXPECT_EQ(r.code, 0) << c.key;
    EXPECT_EQ(r.out, c.out) << c.key;
  }
}

// Unlike the store's own delete_key, the command treats a missing key as a failure, so a script
// can notice a mistyped name.
TEST_F(PrefsCommandTest, GetOrDeleteOfAMissingKeyFailsWithAMessage) {
  for (const char* verb : {"get", "delete"}) {
    const Outcome r = run({verb, "fuel"});
    EXPECT_EQ(r.code, 1) << verb;
    EXPECT_EQ(r.out, "") << verb;
    EXPECT_EQ(r.err, "prefs: no key fuel in " + path + "\n") << verb;
  }
}

TEST_F(PrefsCommandTest, DeleteRemovesOnlyThatKey) {
  const Outcome r = run({"delete", "mission"});
  EXPECT_EQ(r.code, 0);
  // Adding the two streams checks in one go that a successful delete prints nothing at all.
  EXPECT_EQ(r.out + r.err, "");
  // Opened anew, to see what the command left in the file.
  PrefStoreOpen opened = PrefStore::open(path);
  EXPECT_FALSE(opened.store->has_key("mission"));
  EXPECT_EQ(opened.store->get_int("coins", 0), -5);
}

TEST_F(PrefsCommandTest, BadUsageExitsWithTwo) {
  // The last four are broken escapes: an unknown letter after the backslash, a backslash at the
  // end, one hex digit where two are needed, and two characters that are not hex.
  const std::vector<std::vector<std::string>> bad = {{},
                                                     {"lst"},
                                                     {"get"},
                                                     {"delete"},
                                                     {"list", "extra"},
                                                     {"get", "a", "b"},
                                                     {"get", "bad\\escape"},
                                                     {"get", "end\\"},
                                                     {"get", "short\\x4"},
                                                     {"get", "\\xzz"}};
  for (const auto& args : bad) {
    const Outcome r = run(args);
    // Wrong usage has its own code, so it can be told apart from a key that is not there.
    EXPECT_EQ(r.code, 2) << testing::PrintToString(args);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
  }
  // Correct usage still works on the same file after all the bad calls.
  EXPECT_EQ(run({"get", "mission"}).out, "3\n");
}

TEST_F(PrefsCommandTest, AFileThatIsNotOursGivesItsMessageAndExitsWithOne) {
  const std::string other = dir.file("notes.txt");
  test::write_bytes(other, "not prefs");
  const Outcome r = run({"list"}, other);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  // The command passes the store's own message on, with only a newline added.
  EXPECT_EQ(r.err, PrefStore::open(other).error + "\n");
}

// Opening a FIFO for reading would normally block until a writer came, so without the refusal this
// test would hang instead of failing.
TEST_F(PrefsCommandTest, AFifoIsRefusedInsteadOfWaitedOn) {
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Outcome r = run({"list"}, fifo);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
}

// An absent file lists as empty with code 0, while get and delete fail as for a missing key. Not
// even the parent folder may appear, so looking leaves no trace.
TEST_F(PrefsCommandTest, AMissingFileIsEmptyAndNotCreated) {
  const std::string missing = dir.file("none/prefs.sqlite");
  EXPECT_EQ(run({"list"}, missing).code, 0);
  EXPECT_EQ(run({"get", "mission"}, missing).code, 1);
  EXPECT_EQ(run({"delete", "mission"}, missing).code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
}

}  // namespace
}  // namespace rc
