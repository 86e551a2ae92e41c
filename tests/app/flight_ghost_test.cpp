// The ghost of a mission's best flight: its poses are the flown airplane's own, it flies the same
// flight again step for step beside the airplane with a figure at each ring, a slower flight
// leaves it as it was, a faster one takes its place, and a damaged ghost or the setting switched
// off show none.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "app/game.hpp"
#include "flight/rc_toy.hpp"
#include "guide/ghost_track.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/text.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"
#include "tests/support/temp_dir.hpp"

namespace rc::test {
namespace {

// Mission 1 hand-flown at full throttle (done in about 40 s) or at 0.9 (about 46 s).
std::string mission_flight(const char* throttle) {
  return std::string("0.2 click PlayMissionButton\n0.6 press ThrottleControl 0.5 ") + throttle +
         "\n0.9 release ThrottleControl\n";
}

struct Flown {
  std::vector<vec3> positions;     // the airplane at the end of each frame it flew in
  std::vector<std::string> shown;  // the figure each time it came up
  float ghost_gap = 0.0f;          // the largest distance of a ghost part from the airplane part it copies
  std::size_t ghost_frames = 0;    // frames with a ghost in view
  std::string scene;
};

bool same_bits(vec3 a, vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Flies mission 1 from the menu for at most `seconds`, watching the airplane, its ghost and the figure.
Flown fly_mission(const TempDir& dir, const char* throttle, double seconds, int ghost_setting = 1) {
  GameOptions o;
  o.headless = true;
  o.dev = true;
  o.seed = 5;
  o.prefs_path = dir.file("p.sqlite");
  o.script_file = dir.file("s.txt");
  std::ofstream(o.script_file) << mission_flight(throttle);
  std::string error;
  auto game = Game::create(o, &error);
  EXPECT_TRUE(game) << error;
  Flown f;
  if (!game) return f;
  game->log().set_console(false);
  game->prefs().set_int("currentMission", 1);
  game->prefs().set_int("settings.ghost", ghost_setting);
  EXPECT_TRUE(game->start_scene("Menu"));
  Engine& e = game->engine();
  bool figure_up = false;
  while (e.unscaled_time() < seconds && e.active_scene() != "Completed") {
    game->step_frames(1);
    if (!RCToy::instance) continue;
    GameObject& plane = RCToy::instance->object();
    f.positions.push_back(plane.transform().position());
    // The first ghost part copies the airplane's first visible part (the wing's look).
    if (const GameObject* part = e.find("GhostPart")) {
      ++f.ghost_frames;
      const GameObject* wing = plane.find_child("Wing");
      const GameObject* look = wing ? wing->find_child("Look") : nullptr;
      if (look)
        f.ghost_gap = std::max(f.ghost_gap, glm::length(part->transform().position() - look->transform().position()));
    }
    const GameObject* figure = e.find("GhostDelta");
    if (figure && !figure_up) f.shown.push_back(figure->get_component_in_children<Text>()->text);
    figure_up = figure != nullptr;
  }
  f.scene = e.active_scene();
  return f;
}

TEST(FlightGhostTest, TheBestFlightFliesAgainStepForStepWithTheFigureAtEachRing) {
  TempDir dir("rc_ghost");
  const std::string ghost_file = dir.file("ghosts/" + ghost_file_name(1));

  // A first completed flight becomes the ghost: its poses are the airplane's, bit for bit.
  const Flown first = fly_mission(dir, "0.9", 60);
  ASSERT_EQ(first.scene, "Completed");
  EXPECT_EQ(first.ghost_frames, 0u);
  EXPECT_TRUE(first.shown.empty());
  GhostTrack track;
  std::string why;
  ASSERT_TRUE(decode_ghost(read_bytes(ghost_file), track, why)) << why;
  EXPECT_EQ(track.mission, 1);
  EXPECT_EQ(track.rings.size(), 5u);
  // After n steps the airplane stands where the track's step n begins.
  ASSERT_EQ(track.poses.size(), first.positions.size());
  for (std::size_t i = 1; i < track.poses.size(); ++i)
    ASSERT_TRUE(same_bits(track.poses[i].position, first.positions[i - 1])) << "step " << i;

  // The same flight again: the ghost flies in the airplane's place, even at each ring; a flight
  // no faster leaves the ghost as it was.
  const std::string kept = read_bytes(ghost_file);
  const Flown again = fly_mission(dir, "0.9", 60);
  ASSERT_EQ(again.scene, "Completed");
  EXPECT_GE(again.ghost_frames + 2, again.positions.size());
  EXPECT_LT(again.ghost_gap, 1e-3f);
  EXPECT_EQ(again.shown, std::vector<std::string>(5, "0.0 s"));
  EXPECT_EQ(read_bytes(ghost_file), kept);

  // A faster flight is ahead at every ring and becomes the ghost.
  const Flown faster = fly_mission(dir, "1", 60);
  ASSERT_EQ(faster.scene, "Completed");
  ASSERT_EQ(faster.shown.size(), 5u);
  for (const std::string& figure : faster.shown) EXPECT_EQ(figure.substr(0, 1), "-") << figure;
  ASSERT_TRUE(decode_ghost(read_bytes(ghost_file), track, why)) << why;
  EXPECT_EQ(track.poses.size(), faster.positions.size());
  EXPECT_LT(track.poses.size(), first.positions.size());

  // Switched off, there is neither ghost nor figure.
  const Flown off = fly_mission(dir, "1", 25, 0);
  EXPECT_EQ(off.ghost_frames, 0u);
  EXPECT_TRUE(off.shown.empty());

  // A damaged ghost is left unused; the flight goes on without one.
  std::string damaged = read_bytes(ghost_file);
  damaged[damaged.size() / 2] ^= 1;
  write_bytes(ghost_file, damaged);
  const Flown broken = fly_mission(dir, "1", 25);
  EXPECT_EQ(broken.ghost_frames, 0u);
  EXPECT_GT(broken.positions.size(), 500u);
}

TEST(FlightGhostTest, AGhostFileThatIsNotWholeOrOfAnotherFormatIsRefused) {
  GhostTrack t;
  t.mission = 3;
  t.rings = {1.5f, 4.25f};
  t.poses = {{vec3(1, 2, 3), quat(1, 0, 0, 0)}, {vec3(-4, 5.5f, 6), quat(0, 1, 0, 0)}};
  const std::string whole = encode_ghost(t);
  GhostTrack back;
  std::string why;
  ASSERT_TRUE(decode_ghost(whole, back, why)) << why;
  EXPECT_EQ(back.mission, 3);
  EXPECT_EQ(back.rings, t.rings);
  ASSERT_EQ(back.poses.size(), 2u);
  EXPECT_TRUE(same_bits(back.poses[1].position, t.poses[1].position));
  EXPECT_EQ(back.poses[1].rotation, t.poses[1].rotation);

  std::string other_format = whole;
  other_format[8] = 2;
  const struct {
    const char* name;
    std::string bytes;
  } bad[] = {{"empty", ""},
             {"another file", "RCFLREC\0 and more bytes here"},
             {"cut short", whole.substr(0, whole.size() - 1)},
             {"a byte changed", std::string(whole).replace(30, 1, "x")},
             {"another format", other_format}};
  for (const auto& c : bad) {
    why.clear();
    EXPECT_FALSE(decode_ghost(c.bytes, back, why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

}  // namespace
}  // namespace rc::test
