// The rcflight program as a player or a script runs it: options, scripts, reports, the save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/prefs/pref_store.hpp"
#include "tests/app/program_run.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace {

namespace fs = std::filesystem;

using rc::test::ProgramRun;

// Starts the rcflight program as a separate process for each check and judges it from outside: by
// its exit status, its printed text and the files it leaves. A test writes its inputs into a
// directory of its own, builds a command line that names them, runs it to the end and only then
// opens the report, log or save. Status 0 stands for a run that went through, 1 for one that
// failed over its save, content, display or output, and 2 for a command line or script that was
// refused. Runs that pass the same save path share state, so their order within a test matters.
class ProgramTest : public ::testing::Test {
 protected:
  // The process id keeps test programs that run side by side apart, and the test's name keeps
  // tests of one process apart, as in rc_program_4242_AScriptMayStartWithAByteOrderMark.
  // GoogleTest has already set the current test when it constructs the fixture, so the name can be
  // read here.
  ProgramTest() {
    dir = fs::temp_directory_path() / ("rc_program_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process that was killed never reached its destructor, and process ids come round again.
    // Clearing first keeps an old save or report from passing for one of this run.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // The directory goes after a failed test too, so whatever is needed to understand a failure has
  // to be in its message. That is why the checks print the program's output.
  ~ProgramTest() override { fs::remove_all(dir); }

  // The stream is a temporary that ends with its statement, so the text is flushed and closed
  // before the path is returned and a program started next reads all of it. Using a name twice in
  // one test replaces the earlier text.
  std::string file(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p) << text;
    return p.string();
  }
  // `env` goes in front of the command, as VAR=value pairs.
  static ProgramRun run(const std::string& args, const std::string& env = "") {
    // The callers here end `env` with a space, as in "RCFLIGHT_SEED=-5 ", so that it stays apart
    // from the command that follows it.
    return rc::test::run_rcflight(args, env);
  }
  // Gives the same path throughout a test, which is how a later run finds what an earlier one
  // saved. It only names the file and creates nothing.
  std::string prefs() const { return (dir / "p.sqlite").string(); }
  // A sparse file just over a script's limit.
  std::string big_file(const std::string& name) {
    // The file has to exist before its size can be changed, so it is made empty first.
    const std::string p = file(name, "");
    // 64 shifted left by 20 is 67108864 bytes, and the one added makes 67108865, the smallest size
    // above 64 MiB. Growing the file this way writes no data, so the case costs hardly any time or
    // disk.
    fs::resize_file(p, (std::uintmax_t(64) << 20) + 1);
    return p;
  }

  // Set in the constructor and removed with everything in it by the destructor, so tests put their
  // files under it and need no cleaning up of their own.
  fs::path dir;
};

// Each line is a time in seconds, an action and its target, with times that must not go down.
// Started in Menu, the two clicks lead through Chooser to Flight, so the tests that use this
// script also rely on that order of scenes.
constexpr const char* kFreeFlight = "0.2 click FreeFlightButton\n0.6 click Trainer\n";

TEST_F(ProgramTest, ChangesALockKeptFromTheSaveUntilTheEndFailTheRunAndAreNamed) {
  // A save of ours, empty, that another program holds in the middle of a write for the whole run.
  ASSERT_TRUE(rc::PrefStore::open(prefs()).store);
  // The save has to exist before this second connection opens it, so that the lock is taken on a
  // valid file and the run fails on the lock alone.
  rc::test::RawDb other(prefs());
  // IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait for the first
  // write. Until the transaction ends no other connection can write, though nothing has been
  // changed.
  other.exec("BEGIN IMMEDIATE");
  const ProgramRun r = run("--headless --dev --scene Menu --seed 1 --prefs " + prefs() + " --seconds 3");
  EXPECT_EQ(r.status, 1) << r.out;
  const std::string line = "prefs: changes not saved to " + prefs() + " (database is locked): ";
  // The position is kept so that the next search starts at this line: a mention of "gamedata"
  // earlier in the output must not count as naming the unsaved entry.
  const auto at = r.out.find(line);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"gamedata\"", at), std::string::npos) << r.out;
  // The lock is given up only after the program has ended, so none of its attempts to save can
  // have succeeded.
  other.exec("ROLLBACK");
}

// One save goes through the whole test: the first run creates the record, the list command shows
// it, and a second run with the same arguments must leave it as it was.
TEST_F(ProgramTest, FreeFlightLogsTheChoiceAndKeepsTheSameRecordAcrossRuns) {
  const std::string script = file("s.txt", kFreeFlight);
  const std::string args =
      "--headless --dev --scene Menu --seed 1 --prefs " + prefs() + " --script " + script + " --seconds 5";
  const ProgramRun first = run(args);
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_NE(first.out.find("Trainer\n"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("COUNT: "), std::string::npos) << first.out;

  const ProgramRun list = run("prefs list --prefs " + prefs());
  ASSERT_EQ(list.status, 0) << list.out;
  // The list prints one entry a line as key, type and value with tabs between, so this prefix
  // finds the entry and also checks that it is stored as text.
  const std::string prefix = "gamedata\ttext\t";
  const auto at = list.out.find(prefix);
  ASSERT_NE(at, std::string::npos) << list.out;
  // The value runs from the end of the prefix to the line's end. The prefix has 14 characters, so
  // with the entry at 40 and its newline at 100 the record starts at 54 and is 46 long.
  const std::string record = list.out.substr(at + prefix.size(), list.out.find('\n', at) - at - prefix.size());
  // The ordered type keeps members as they were read. The plain json type sorts them by name, and
  // the text written back could then differ from a record that is perfectly good.
  const auto j = nlohmann::ordered_json::parse(record);
  EXPECT_EQ(j.dump(), record);  // compact, members in their order
  // The id is stored as a JSON string, so it is taken as text and converted. The range checked
  // below includes both ends.
  const int id = std::stoi(j["playerid"].get<std::string>());
  EXPECT_GE(id, 11111);
  EXPECT_LE(id, 99998);

  ASSERT_EQ(run(args).status, 0);
  // The output is searched for the record rather than compared with it, because the command may
  // print more than the value, such as a line end.
  EXPECT_NE(run("prefs get gamedata --prefs " + prefs()).out.find(record), std::string::npos);
}

TEST_F(ProgramTest, TheReportListsTheSceneLoadsInOrder) {
  const std::string script = file("s.txt", kFreeFlight);
  const std::string report = (dir / "r.json").string();
  const ProgramRun r = run("--headless --dev --scene Menu --prefs " + prefs() + " --script " + script +
                           " --seconds 5 --report " + report);
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream in(report);
  const auto j = nlohmann::json::parse(in);
  std::vector<std::string> scenes;
  for (const auto& l : j["sceneLoads"]) scenes.push_back(l["scene"]);
  // The first entry is the scene named by --scene, and the other two come from the script's
  // clicks.
  EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", "Chooser", "Flight"}));
  EXPECT_EQ(j["scene"], "Flight");
  // Game time is compared with a small tolerance, since a sum of many frame lengths need not come
  // to exactly 5.
  EXPECT_NEAR(j["time"].get<double>(), 5.0, 1e-6);
  // A headless frame lasts a fixed 0.02 s here, so 5 seconds make 5 / 0.02 = 250 frames however
  // fast the machine is.
  EXPECT_EQ(j["frames"]["count"], 250);
  EXPECT_FALSE(j["frames"].contains("fps"));  // frame figures only when asked for
}

TEST_F(ProgramTest, FrameFiguresCountOnlyTheFlightFrames) {
  const std::string script = file("s.txt", kFreeFlight);
  const std::string report = (dir / "r.json").string();
  const ProgramRun r = run("--headless --dev --scene Menu --prefs " + prefs() + " --script " + script +
                           " --seconds 5 --fps --report " + report);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Flight frames: "), std::string::npos) << r.out;
  std::ifstream in(report);
  const auto j = nlohmann::json::parse(in);
  const auto f = j["frames"];
  EXPECT_EQ(f["count"], 250);
  // The menus' frames are left out: the airplane comes with the flight scene's load.
  ASSERT_EQ(j["sceneLoads"].back()["scene"], "Flight");
  // The last load is the flight scene, as just checked, and its frame number marks where the menus
  // end.
  const long flight_from = j["sceneLoads"].back()["frame"].get<long>();
  // The Trainer click comes at 0.6 s, which is frame 30 at 0.02 s each, so a load at or before
  // frame 20 would mean that the script's times were not kept.
  EXPECT_GT(flight_from, 20);
  // With the load at frame 31, 250 - 31 = 219 flight frames are expected. The tolerance of 1
  // leaves open on which side the frame of the load itself is counted.
  EXPECT_NEAR(f["flightFrames"].get<long>(), 250 - flight_from, 1);
  for (const char* key : {"fps", "p50Ms", "p95Ms", "p99Ms", "worstMs", "cpuMsPerFrame"})
    EXPECT_GT(f[key].get<double>(), 0.0) << key;
  // Real frame times differ from machine to machine, so only their order is checked: the median
  // cannot exceed the 99th percentile, nor that the longest frame.
  EXPECT_LE(f["p50Ms"].get<double>(), f["p99Ms"].get<double>());
  EXPECT_LE(f["p99Ms"].get<double>(), f["worstMs"].get<double>());
  // A frame over 33 ms is also over 16.7 ms, so the first count can never be the larger.
  EXPECT_LE(f["over33Ms"].get<long>(), f["over16_7Ms"].get<long>());
  EXPECT_EQ(f["drawCalls"], 0.0);  // nothing is drawn headless
}

// Full throttle from the start, then the throttle control pulled to its bottom past the runway's end.
constexpr const char* kTakeOffAndSink =
    "0.2 click FreeFlightButton\n0.6 click Trainer\n1 press ThrottleControl 0.5 1\n1.5 release ThrottleControl\n"
    "70 press ThrottleControl 0.5 0\n70.5 release ThrottleControl\n";

// The flight is looked at in four stages by running the script from its start for 3.5, 9, 60 and
// 200 seconds, each with the same seed. Later stages are compared with the waiting airplane's
// position, so no absolute coordinates are needed.
TEST_F(ProgramTest, TheTrainerWaitsRollsClimbsAndCrashesWhenTheThrottleIsCut) {
  const std::string script = file("fly.txt", kTakeOffAndSink);
  // Every name gets its own save, report and log, so no run starts from what another one saved.
  // The status is checked with EXPECT because GoogleTest's ASSERT macros return without a value,
  // which a lambda that returns the report cannot do.
  auto report_at = [&](double seconds, const std::string& name) {
    const std::string report = (dir / (name + ".json")).string();
    const ProgramRun r = run("--headless --dev --scene Menu --seed 4 --prefs " + (dir / (name + ".sqlite")).string() +
                             " --script " + script + " --seconds " + std::to_string(seconds) + " --report " + report +
                             " --log " + (dir / (name + ".log")).string());
    EXPECT_EQ(r.status, 0) << r.out;
    std::ifstream in(report);
    return nlohmann::json::parse(in);
  };
  const auto waiting = report_at(3.5, "waiting");  // the airplane came at 0.62 s; it may fly at 3.62 s
  ASSERT_TRUE(waiting.contains("airplane"));
  EXPECT_FALSE(waiting["airplane"]["canFly"]);
  // The script has pressed for full throttle at 1 s, so a value of zero at 3.5 s shows that the
  // control has no effect while the airplane may not fly.
  EXPECT_EQ(waiting["airplane"]["currentThrottle"], 0.0);
  EXPECT_LT(std::abs(waiting["airplane"]["velocity"][2].get<double>()), 0.05);

  const auto rolling = report_at(9, "rolling");
  EXPECT_TRUE(rolling["airplane"]["onRunway"]);
  // Index 2 is the direction along the runway, and index 1, used for the climb below, is the
  // height.
  EXPECT_GT(rolling["airplane"]["position"][2].get<double>(), waiting["airplane"]["position"][2].get<double>() + 1);

  // 60 s is well past take-off and still 10 s before the script pulls the throttle down.
  const auto climbing = report_at(60, "climbing");
  EXPECT_FALSE(climbing["airplane"]["onRunway"]);
  EXPECT_GT(climbing["airplane"]["position"][1].get<double>(), waiting["airplane"]["position"][1].get<double>() + 5);

  const auto crashed = report_at(200, "crashed");
  EXPECT_EQ(crashed["scene"], "Crashed");
  // The throttle is cut at 70 s. A crash before that would also end in this scene, but for some
  // other reason than the one tested.
  EXPECT_GT(crashed["sceneLoads"].back()["time"].get<double>(), 70.0);

  // The same script with the same seed flies the same flight.
  const auto again = report_at(200, "again");
  EXPECT_EQ(again["sceneLoads"], crashed["sceneLoads"]);
  // The web requests to the maker's servers (unreachable here) end at whatever frame the wall
  // clock gives them, so their lines are left out of the comparison.
  auto flight_log = [&](const std::string& name) {
    std::ifstream in(dir / name);
    // getline strips the line end, so it is put back on each kept line. The lines stay apart and
    // the two logs can be compared as single strings.
    std::string out, line;
    while (std::getline(in, line))
      if (line.find("quorel.example") == std::string::npos) out += line + "\n";
    return out;
  };
  EXPECT_EQ(flight_log("crashed.log"), flight_log("again.log"));
}

// Every row must end with status 2 and a message that names the option, setting or script line at
// fault. Status 1 would not do, since it stands for a run that was accepted and then failed.
TEST_F(ProgramTest, BadUsageIsRefusedWithStatusTwo) {
  // Opened for writing, a FIFO waits for a reader for ever.
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // `message` is a piece of the expected output, and an empty one is found in any output, so such
  // a row checks the status alone. `env` has a default because most rows set no variable.
  struct Case {
    std::string args;
    std::string message;
    std::string env = "";
  };
  // The script files are written while this list is built, before the first run, so each needs a
  // name of its own. The seed rows sit around the limit of 64 bits: 18446744073709551615 is the
  // largest value, and the row with one more must be refused, not wrapped round to 0.
  const std::vector<Case> cases = {
      {"--headless --seconds 1 --log " + fifo, "--log: " + fifo + " is a FIFO or a socket, not a file"},
      {"--headless --seconds 1 --report " + fifo, "--report: " + fifo + " is a FIFO or a socket, not a file"},
      {"--headless --seconds 1 --screenshot " + fifo, "--screenshot: " + fifo + " is a FIFO or a socket, not a file"},
      {"--headless --seconds 1 --set net.ca_file=" + fifo, "net.ca_file: " + fifo + " is not a regular file"},
      {"--headless --seconds 1 --set net.ca_file=" + dir.string(), "is not a regular file"},
      {"--headless --seconds 1", "--log: " + fifo + " is a FIFO", "RCFLIGHT_LOG=" + fifo + " "},
      {"--headless --seconds 1 --log ''", "--log: the path is empty"},
      {"--headless --seconds 1 --report ''", "--report: the path is empty"},
      {"--headless --seconds 1 --screenshot ''", "--screenshot: the path is empty"},
      // --set used to make CLI11 drop the variable whole, unchecked.
      {"--headless --seconds 1 --set maker.domain=a.example", "Unknown setting \"no.such\"", "RCFLIGHT_SET=no.such=1 "},
      {"--headless --seconds 1", "Unknown setting \"no.such\"", "RCFLIGHT_SET=maker.domain=a.example,no.such=1 "},
      {"--headless --seconds 1", "RCFLIGHT_SET: a setting is KEY=VALUE", "RCFLIGHT_SET=maker.domain "},
      {"--headless --seconds 1 --seed -1", "--seed: must be a whole number from 0 to 18446744073709551615, not -1"},
      {"--headless --seconds 1 --seed 18446744073709551616", "not 18446744073709551616"},
      {"--headless --seconds 1 --seed 1e3", "not 1e3"},
      {"--headless --seconds 1", "--seed: must be a whole number", "RCFLIGHT_SEED=-5 "},
      {"--headless --no-such-option", "--no-such-option"},
      {"--headless --script " + (dir / "missing.txt").string(), "cannot be read"},
      {"--headless --script " + file("bad1.txt", "0.5 fly away\n"), "bad1.txt:1: unknown action"},
      {"--headless --script " + file("bad2.txt", "1 click A\n0.5 click B\n"), "bad2.txt:2: times must not decrease"},
      {"--headless --script " + file("bad3.txt", "x click A\n"), "bad3.txt:1:"},
      {"--headless --script " + file("bad4.txt", "1 axis Sideways 0.5\n"), "unknown axis"},
      {"--headless --script " + file("bad5.txt", "1 type hello\n"), "bad5.txt:1: usage: <time> type"},
      {"--headless --script " + file("bad6.txt", "1 type \"a\"b\"\n"), "bad6.txt:1: usage: <time> type"},
      {"--headless --script " + file("bad7.txt", "1 key tab\n"), "bad7.txt:1: usage: <time> key"},
      {"--headless --script " + file("bad8.txt", "1 wheel up\n"), "bad8.txt:1: usage: <time> wheel"},
      {"--headless --script " + file("bad9.txt", "1 invoke A B\n"), "bad9.txt:1: usage: <time> invoke <object>"},
      {"prefs frobnicate", ""},
      {"--headless --set maker.domain", "a setting is KEY=VALUE"},
      {"--headless --seconds 1 --set no.such.key=1", "Unknown setting \"no.such.key\""},
      {"--headless --seconds 1 --set maker.domain=a.example,maker.domian=b.example", "\"maker.domian\""},
      // NaN passed every range check: --frame-dt nan aborted in the mixer, --seconds nan ran no frame.
      {"--headless --frame-dt nan", "--frame-dt: must be a finite number from 0.001 to 0.1, not nan"},
      {"--headless --frame-dt 1", "--frame-dt: must be from 0.001 to 0.1, not 1"},
      {"--headless --seconds nan", "--seconds: must be a finite number at least 0, not nan"},
      {"--headless --seconds inf", "--seconds: must be a finite number at least 0, not inf"},
      {"--headless --seconds -1", "--seconds: must be at least 0, not -1"},
      {"--headless --window-size 800", "--window-size: must be WIDTHxHEIGHT"},
      {"--headless --window-size 0x480", "--window-size: must be WIDTHxHEIGHT"},
      {"--headless --window-size 800x480x2", "--window-size: must be WIDTHxHEIGHT"},
      {"--headless --set 'screen.safe_insets=90 0 0'", "screen.safe_insets takes four pixel counts"},
      {"--headless --set 'screen.safe_insets=90 0 0 -1'", "screen.safe_insets takes four pixel counts"},
      {"--headless --script " + dir.string(), "the script is not a regular file"},
      {"--headless --script /dev/zero", "the script is not a regular file"},
      {"--headless --script " + big_file("big.txt"), "the script is larger than 64 MiB"},
  };
  for (const auto& c : cases) {
    // Naming the save in every row keeps a command that is wrongly accepted away from the player's
    // own save.
    const ProgramRun r = run(c.args + " --prefs " + prefs(), c.env);
    // EXPECT lets the loop go on after a failure, and the row's variables and arguments are
    // printed because the line number is the same for all rows.
    EXPECT_EQ(r.status, 2) << c.env << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.env << c.args << "\n" << r.out;
  }
}

TEST_F(ProgramTest, TheSettingsAreListedWithTheirDefaults) {
  // The settings command and the help text are held to the same list, so a setting dropped from
  // either one shows up here.
  for (const char* args : {"settings", "--help"}) {
    const ProgramRun r = run(args);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.out;
    EXPECT_NE(r.out.find("maker.domain"), std::string::npos) << args << "\n" << r.out;
    EXPECT_NE(r.out.find("(default \"quorel.example\")"), std::string::npos) << args << "\n" << r.out;
  }
}

TEST_F(ProgramTest, AScriptMayStartWithAByteOrderMark) {
  // The mark and the first time are two literals on purpose. A hex escape takes every hex digit
  // that follows, so in one literal the 0 of "0.2" would become part of \xBF.
  const ProgramRun r = run("--headless --seconds 1 --prefs " + prefs() + " --script " +
                           file("bom.txt",
                                "\xEF\xBB\xBF"
                                "0.2 click FreeFlightButton\n"));
  EXPECT_EQ(r.status, 0) << r.out;
}

// Opening a FIFO to read waits for a writer, and none ever comes here, so the program has to look
// at the kind of file before it opens it.
TEST_F(ProgramTest, AFifoAsPrefsOrScriptIsRefusedInsteadOfWaitedOn) {
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The status belongs to the row: a bad save ends with 1 and a bad script with 2, though both are
  // the same FIFO.
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"--headless --seconds 1 --prefs " + fifo, 1, "not a regular file"},
      {"prefs list --prefs " + fifo, 1, "not a regular file"},
      {"--headless --seconds 1 --prefs " + prefs() + " --script " + fifo, 2, "the script is not a regular file"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST_F(ProgramTest, AnOutputThatCannotBeWrittenFailsTheRunWithOneLine) {
  struct Case {
    std::string option;
    std::string message;
    std::string env;
  };
  // /dev/full opens like any file and then fails each write as a full disk does, so the error
  // comes only when buffered text is really written out. The screenshot fails in another way,
  // since its path is a directory.
  const Case cases[] = {
      // The report was checked before its buffer reached the full disk.
      {"--report /dev/full", "The report cannot be written: /dev/full", ""},
      {"--log /dev/full", "The log file could not be written: /dev/full", ""},
      // The GL driver of the offscreen picture keeps blocks it never frees.
      {"--screenshot " + dir.string(), "screenshot", "ASAN_OPTIONS=detect_leaks=0 "},
  };
  for (const Case& c : cases) {
    // A tenth of a second is five frames, enough to reach the end of the run, where these outputs
    // must be complete.
    const ProgramRun r = run("--headless --seconds 0.1 --prefs " + prefs() + " " + c.option, c.env);
    // Status 1 and not 2, because the options themselves are well formed and only the writing
    // fails.
    EXPECT_EQ(r.status, 1) << c.option << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.option << "\n" << r.out;
  }
}

TEST_F(ProgramTest, BrokenContentStopsTheGameWithTheFileAndPath) {
  const fs::path content = dir / "content";
  // The content is copied so that the source tree stays as it is. Without the recursive option the
  // files in its subdirectories, scenes/Menu.json among them, would not come along.
  fs::copy(fs::path(RC_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  std::ofstream(content / "scenes" / "Menu.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "GameManagr"}]}]})";
  const ProgramRun r = run("--headless --seconds 1 --content " + content.string() + " --prefs " + prefs());
  EXPECT_EQ(r.status, 1);
  // The path in the message counts from zero: /objects/0/components/0/type is the type of the
  // first component of the first object.
  EXPECT_NE(r.out.find("scenes/Menu.json: /objects/0/components/0/type: unknown component \"GameManagr\""),
            std::string::npos)
      << r.out;
}

// With a display the content and the save are read while the window comes up: what is wrong
// with them still stops the game with the same message, and the save is left alone.
TEST_F(ProgramTest, InAWindowBrokenContentOrSaveStopsTheGameAsHeadless) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
  const fs::path content = dir / "content";
  fs::copy(fs::path(RC_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  std::ofstream(content / "scenes" / "Menu.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "GameManagr"}]}]})";
  const std::string notes = file("notes.txt", "my notes, not a save\n");
  struct Case {
    std::string args;
    std::string message;
  };
  // The rows break one thing each: the content, the name of the start scene, and the save.
  const Case cases[] = {
      {"--content " + content.string() + " --prefs " + prefs(), "unknown component \"GameManagr\""},
      {"--scene Nowhere --prefs " + prefs(), "No scene named \"Nowhere\""},
      {"--prefs " + notes, "notes.txt"},
  };
  for (const Case& c : cases) {
    // The window system's libraries keep memory to the end, as in the other windowed runs.
    const ProgramRun r = run("--seconds 0 " + c.args, "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.status, 1) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    // The error must come without any complaint about the window beside it. The search minds
    // capitals, so the "Window" of the test's name, which is part of the paths printed, does not
    // set it off.
    EXPECT_EQ(r.out.find("window"), std::string::npos) << c.args << "\n" << r.out;
  }
  // Read after the last run, so a write by any of them would show.
  std::ifstream in(notes);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "my notes, not a save\n");
}

// SDL decides whether there is a display: none at all (where SDL would fall back to a driver
// that shows nothing) and an X display with no server behind it both give the same message.
TEST_F(ProgramTest, WithoutADisplayTheGameSaysHowToRunHeadless) {
  for (const char* env : {"-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "-u WAYLAND_DISPLAY DISPLAY=:4711"}) {
    SCOPED_TRACE(env);
    // SDL's video start-up loads D-Bus, which keeps blocks to the end, as in the windowed runs.
    const std::string cmd = "env " + std::string(env) + " ASAN_OPTIONS=detect_leaks=0 " + std::string(RC_BINARY_DIR) +
                            "/app/rcflight --seconds 1 --prefs " + prefs() + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 512> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // pclose waits for the program and gives its wait status, from which WEXITSTATUS takes the
    // exit code. The pipe has been read to its end by then, so the program cannot be stuck on a
    // full pipe.
    const int st = ::pclose(p);
    EXPECT_EQ(WEXITSTATUS(st), 1);
    EXPECT_NE(out.find("there is no display SDL can open"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
  }
}

TEST_F(ProgramTest, AFileThatIsNotASaveIsRefusedAndLeftAlone) {
  const std::string notes = file("notes.txt", "my notes, not a save\n");
  // The notes stand where the save belongs. Refusing them is half of what is asked, and the
  // comparison below shows that nothing was created or repaired in their place.
  const ProgramRun r = run("--headless --seconds 1 --prefs " + notes);
  EXPECT_EQ(r.status, 1);
  std::ifstream in(notes);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "my notes, not a save\n");
}

}  // namespace
