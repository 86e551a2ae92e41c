// Recordings and replays: a recorded run played again flies the same flight to the last bit,
// leaves the save alone, and a recording that is not whole is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/recording.hpp"
#include "app/recording_folder.hpp"
#include "platform/input/input.hpp"
#include "tests/app/program_run.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"
#include "tests/support/temp_dir.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

// Records runs of the program, plays them back, and compares the JSON reports that both write, so
// a difference in scene loads, frame count, time or airplane state shows that a replay went its
// own way. Further tests cover the video made from a replay and the folder that keeps recent
// flights. The last ones skip the game and pass a hand-made recording through the encoder and
// decoder, whole and damaged. Reports are parsed without exceptions: a missing or malformed one
// gives a discarded value, and the checks on it then fail.
nlohmann::json read_json(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

// One row of the table below. The windowed test takes its script from the second row by index, so
// the order of the rows matters.
struct FlightCase {
  const char* name;
  const char* options;  // how the recorded run is flown
  const char* script;   // its input script
  // Game time, not waiting time. The test also reads it as a sign: above 40 the mission must have
  // reached Completed, otherwise the airplane must still be in the report, so a new row has to
  // suit one or the other.
  double seconds;
};

// The scripted pilot in mid-flight, a hand-flown throttle press in mid-flight, and the same
// hand-flown mission to its end, which pays coins into the recorded run's save.
const FlightCase kFlights[] = {
    {"Autopilot", "--autopilot", "0.2 click PlayMissionButton\n", 30},
    {"HandFlown", "", "0.2 click PlayMissionButton\n0.6 press ThrottleControl 0.5 1\n0.9 release ThrottleControl\n",
     20},
    {"HandFlownToTheEnd", "",
     "0.2 click PlayMissionButton\n0.6 press ThrottleControl 0.5 1\n0.9 release ThrottleControl\n", 45},
};

TEST(ReplayTest, ARecordedRunReplaysHeadlessToTheLastBitAndLeavesTheSaveAlone) {
  for (const FlightCase& c : kFlights) {
    SCOPED_TRACE(c.name);
    // Made anew for each flight, so that every recorded run starts without a save and no coins
    // carry over from the row before.
    TempDir dir("rc_replay");
    std::ofstream(dir.file("s.txt")) << c.script;
    const ProgramRun recorded =
        run_rcflight(std::string("--headless --dev --scene Menu --seed 5 ") + c.options + " --script " +
                     dir.file("s.txt") + " --seconds " + std::to_string(c.seconds) + " --prefs " +
                     dir.file("p.sqlite") + " --record " + dir.file("f.rcrec") + " --report " + dir.file("a.json"));
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    // Taken between the two runs: the recorded run has finished its writing, and the replay has
    // not started yet.
    const std::string save = read_bytes(dir.file("p.sqlite"));
    // Seed, scene and script are not passed again, since the recording has to supply them. The
    // save is named on purpose, so that a replay that wrote to it would be caught by the byte
    // comparison below.
    const ProgramRun replayed = run_rcflight("--headless --replay " + dir.file("f.rcrec") + " --prefs " +
                                             dir.file("p.sqlite") + " --report " + dir.file("b.json"));
    ASSERT_EQ(replayed.status, 0) << replayed.out;
    // Not const: a key the run did not write reads as null on both sides.
    nlohmann::json a = read_json(dir.file("a.json")), b = read_json(dir.file("b.json"));
    // Without this a run stuck in the menu would pass, as two reports without a flight are equal
    // as well.
    ASSERT_GE(a["sceneLoads"].size(), 2u) << "the mission was not flown";
    EXPECT_EQ(a["sceneLoads"], b["sceneLoads"]);
    EXPECT_EQ(a["frames"]["count"], b["frames"]["count"]);
    EXPECT_EQ(a["time"], b["time"]);
    EXPECT_EQ(a["scene"], b["scene"]);
    // The numbers are written to the shortest text that reads back as the same float.
    EXPECT_EQ(a["airplane"], b["airplane"]);
    EXPECT_EQ(a["wallet"], b["wallet"]);
    EXPECT_EQ(a["currentMission"], b["currentMission"]);
    if (c.seconds > 40)
      EXPECT_EQ(a["scene"], "Completed");
    else
      EXPECT_TRUE(a.contains("airplane"));
    // The replay paid its coins and advanced its mission in a save of its own.
    EXPECT_EQ(read_bytes(dir.file("p.sqlite")), save);
    // Watched from the ground, the flight is the same one.
    const ProgramRun ground =
        run_rcflight("--headless --replay " + dir.file("f.rcrec") + " --view ground --report " + dir.file("c.json"));
    ASSERT_EQ(ground.status, 0) << ground.out;
    nlohmann::json g = read_json(dir.file("c.json"));
    // The view may change only what is seen. If the camera had a part in the simulation, the loads
    // or the airplane's numbers would drift from those of the recorded run.
    EXPECT_EQ(g["sceneLoads"], a["sceneLoads"]);
    EXPECT_EQ(g["airplane"], a["airplane"]);
  }
  // A view is for watching a replay only.
  EXPECT_EQ(run_rcflight("--headless --view ground").status, 2);
}

// In a window the frames last as long as the machine makes them, so the same flight comes out only
// if the replay steps by the recorded lengths and not by its own clock.
TEST(ReplayTest, AWindowedRunReplaysInAWindowAtFourTimesItsPaceWithItsOwnFrameLengths) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
  TempDir dir("rc_replay");
  std::ofstream(dir.file("s.txt")) << kFlights[1].script;
  const ProgramRun recorded =
      run_rcflight("--dev --scene Menu --script " + dir.file("s.txt") + " --seconds 3 --prefs " + dir.file("p.sqlite") +
                   " --record " + dir.file("f.rcrec") + " --report " + dir.file("a.json"));
  ASSERT_EQ(recorded.status, 0) << recorded.out;
  // Played back in a window at four times the recorded pace: the same flight.
  const ProgramRun replayed =
      run_rcflight("--replay " + dir.file("f.rcrec") + " --speed 4 --report " + dir.file("b.json"));
  ASSERT_EQ(replayed.status, 0) << replayed.out;
  nlohmann::json a = read_json(dir.file("a.json")), b = read_json(dir.file("b.json"));
  EXPECT_EQ(a["sceneLoads"], b["sceneLoads"]);
  EXPECT_EQ(a["frames"]["count"], b["frames"]["count"]);
  // The speed shortens the waiting and not the game: the 3 seconds pass in about 0.75, yet the
  // report must give the full time.
  EXPECT_EQ(a["time"], b["time"]);
  EXPECT_EQ(a["airplane"], b["airplane"]);
}

TEST(ReplayTest, AReplayIsDrawnIntoAVideoInAWindowAtItsOwnFrameRate) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
  TempDir dir("rc_replay");
  std::ofstream(dir.file("s.txt")) << "0.2 click PlayMissionButton\n";
  // Recorded headless and drawn in a window below, so the recording also has to work across the
  // two ways of running.
  ASSERT_EQ(run_rcflight("--headless --dev --scene Menu --autopilot --seconds 2.5 --prefs " + dir.file("p.sqlite") +
                         " --script " + dir.file("s.txt") + " --record " + dir.file("f.rcrec"))
                .status,
            0);
  // A headless run draws nothing that could go into a video, so the options are refused together
  // as bad usage.
  EXPECT_EQ(run_rcflight("--headless --replay " + dir.file("f.rcrec") + " --video " + dir.file("v.y4m")).status, 2);
  const ProgramRun drawn =
      run_rcflight("--replay " + dir.file("f.rcrec") + " --view ground --video-fps 10 --video " + dir.file("v.y4m"));
  ASSERT_EQ(drawn.status, 0) << drawn.out;
  const std::string video = read_bytes(dir.file("v.y4m"));
  const std::string header = "YUV4MPEG2 W800 H480 F10:1 Ip A1:1 C420jpeg\n";
  ASSERT_EQ(video.substr(0, header.size()), header);
  // A frame is the 6 bytes of "FRAME\n", one brightness byte for each pixel and two colour planes
  // of a quarter that size: 6 + 800 * 480 * 3 / 2 = 576006 bytes.
  const std::size_t frame = 6 + 800 * 480 * 3 / 2;
  // 2.5 seconds at 10 a second, whatever the recorded frames' lengths.
  ASSERT_EQ(video.size(), header.size() + 25 * frame);
  // The last frame shows a picture: its brightness varies across the view.
  const std::string last = video.substr(video.size() - frame, frame);
  ASSERT_EQ(last.substr(0, 6), "FRAME\n");
  // The brightness plane comes first after the marker, so only its 384000 bytes are searched. They
  // are compared as unsigned because char may be signed, and a bright 200 would then count as -56,
  // below black.
  const auto [lo, hi] = std::minmax_element(last.begin() + 6, last.begin() + 6 + 800 * 480,
                                            [](char a, char b) { return std::uint8_t(a) < std::uint8_t(b); });
  EXPECT_GT(std::uint8_t(*hi) - std::uint8_t(*lo), 100);
}

TEST(ReplayTest, TheLastTenFlightsAreKeptBesideTheSave) {
  TempDir dir("rc_replay");
  // The program keeps its recordings in this folder next to the save named by --prefs, so the old
  // ones must lie exactly here to be counted.
  const fs::path folder = dir.path() / "recordings";
  fs::create_directories(folder);
  // Fills the folder to its limit, so that one more flight must push one out. The seconds in the
  // name are a single digit after zeros, which holds for up to ten files.
  for (int i = 0; i < kKeptRecordings; ++i)
    std::ofstream(folder / ("flight-20000101-00000" + std::to_string(i) + ".000-1.rcrec")) << "old";
  std::ofstream(dir.file("s.txt")) << "0.2 click PlayMissionButton\n";
  const std::string run = "--headless --dev --scene Menu --seconds 1 --prefs " + dir.file("p.sqlite");
  // A run that never flies keeps nothing.
  ASSERT_EQ(run_rcflight(run).status, 0);
  // A run without a flight must not clear out old recordings either, so the oldest is still there.
  EXPECT_TRUE(fs::exists(folder / "flight-20000101-000000.000-1.rcrec"));
  const ProgramRun flown = run_rcflight(run + " --script " + dir.file("s.txt"));
  ASSERT_EQ(flown.status, 0) << flown.out;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // A directory is listed in no particular order. The names begin with date and time, so sorting
  // them by text also sorts them by age.
  std::sort(names.begin(), names.end());
  // The new flight came in and one old file went, so the count is back at the limit.
  ASSERT_EQ(names.size(), std::size_t(kKeptRecordings));
  EXPECT_EQ(names.front(), "flight-20000101-000001.000-1.rcrec");  // the oldest went
  // The old files hold just the word "old" and could not be played, so a replay that succeeds
  // shows that the last name is the flight just flown.
  const ProgramRun replayed = run_rcflight("--headless --replay " + (folder / names.back()).string());
  EXPECT_EQ(replayed.status, 0) << replayed.out;
}

// Holds values that a careless format would spoil: negative numbers, text beyond ASCII, empty
// texts, several calls in one frame and frames of different lengths.
Recording sample() {
  Recording r;
  // Has to be the version being tested, since a recording of another version is refused before its
  // contents can be compared.
  r.game_version = RCFLIGHT_VERSION;
  // Needs more than the 53 bits a double holds exactly, so a seed stored as a floating-point
  // number would come back changed.
  r.seed = 0x0123456789abcdefull;
  r.scene = "Menu";
  r.dev = true;
  r.settings = {{"locale", "id_ID.UTF-8"}};
  r.save = {{"coins", PrefKind::Int, "-7"}, {"name", PrefKind::Text, "Budi"}};
  r.before_start = {{InputCall::Kind::ScreenSize, 0, 0, vec2(800.0f, 480.0f), {}}};
  // The 1e-30 would turn into zero if positions were written with a fixed number of decimals.
  r.frames = {{0.02, {{InputCall::Kind::Click, 0, 0, vec2(0.0f), "PlayMissionButton"}}},
              {0.02, {{InputCall::Kind::Pointer, 301, 0, vec2(0.1f, 1e-30f), {}}}},
              {0.0166, {{InputCall::Kind::Axis, 0, 0, vec2(-1.0f, 0.0f), "Vertical"}}},
              {0.0166,
               {{InputCall::Kind::Key, int(Key::S), 1, vec2(0.0f), {}},
                {InputCall::Kind::Text, 0, 0, vec2(0.0f), "é"},
                {InputCall::Kind::FocusLost, 0, 0, vec2(0.0f), {}}}}};
  return r;
}

TEST(ReplayTest, ARecordingReadsBackAsWritten) {
  const Recording r = sample();
  Recording back;
  std::string why;
  ASSERT_TRUE(decode_recording(encode_recording(r), back, why)) << why;
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.scene, r.scene);
  EXPECT_EQ(back.settings, r.settings);
  EXPECT_EQ(back.save, r.save);
  // The sizes are asserted before any element is used, since a shorter list read back would
  // otherwise be indexed past its end.
  ASSERT_EQ(back.before_start.size(), 1u);
  ASSERT_EQ(back.frames.size(), r.frames.size());
  for (std::size_t i = 0; i < r.frames.size(); ++i) {
    // Compared without a tolerance. A value such as 0.0166 has no exact binary form, and a small
    // rounding in each frame would lead the replay away from the flight.
    EXPECT_EQ(back.frames[i].dt, r.frames[i].dt);
    ASSERT_EQ(back.frames[i].calls.size(), r.frames[i].calls.size());
    for (std::size_t j = 0; j < r.frames[i].calls.size(); ++j) {
      const InputCall &x = r.frames[i].calls[j], &y = back.frames[i].calls[j];
      EXPECT_TRUE(x.kind == y.kind && x.id == y.id && x.phase == y.phase && x.at == y.at && x.text == y.text)
          << i << ' ' << j;
    }
  }
}

TEST(ReplayTest, ARecordingThatIsNotWholeOrNotThisVersionsIsRefused) {
  const std::string good = encode_recording(sample());
  // Encoded like any other recording, so it is whole and only its version can be the reason for
  // refusing it.
  Recording other = sample();
  other.game_version = "0.0.1";
  std::string other_format = good;
  // The format number is at byte 8, and the error is expected to give the value found there.
  other_format[8] = 2;
  std::string flipped = good;
  // Flips a single bit in the middle and leaves the length as it was, so a check of the size alone
  // would not notice.
  flipped[good.size() / 2] ^= 0x10;
  // `why` is the piece of the message that must appear, so each kind of damage has to be told by
  // its own reason and not just refused.
  const struct {
    const char* name;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"empty", "", "not a flight recording"},
      {"another file", "SQLite format 3\0", "not a flight recording"},
      {"another format", other_format, "format 2"},
      {"another version", encode_recording(other), "rcflight 0.0.1"},
      {"the header cut", good.substr(0, 12), "cut short"},
      {"cut in half", good.substr(0, good.size() / 2), "damaged or cut short"},
      {"one byte short", good.substr(0, good.size() - 1), "damaged or cut short"},
      {"a byte changed", flipped, "damaged"},
      {"a byte added", good + '\0', "damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recording out;
    std::string why;
    EXPECT_FALSE(decode_recording(c.bytes, out, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  // The program says so in one line and stops with status 2.
  TempDir dir("rc_replay");
  std::ofstream(dir.file("cut.rcrec"), std::ios::binary) << good.substr(0, good.size() - 3);
  // A damaged file, a missing one and a directory must all end the same way for the player.
  for (const std::string& path : {dir.file("cut.rcrec"), dir.file("missing.rcrec"), dir.path().string()}) {
    const ProgramRun r = run_rcflight("--headless --replay " + path);
    EXPECT_EQ(r.status, 2) << r.out;
    // Counting line ends shows that the message is a single finished line with nothing else
    // printed around it.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find("cannot be played"), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace rc::test
