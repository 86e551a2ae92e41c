// "Watch replay" on the result screens: the replay of the last flight runs on the recording's
// own save, ends where the airplane was last seen to the last bit, can be taken back, and leaving
// it gives the game back on the real save as it was.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/game.hpp"
#include "flight/camera_cycle.hpp"
#include "flight/rc_toy.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/window/letterbox.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"
#include "tests/support/temp_dir.hpp"

namespace rc::test {
namespace {

struct Outcome {
  const char* scene;   // the result screen the flight ends on
  const char* flight;  // the input script's flying, after the menu's play button
  double watch_at;     // when the result screen's button is pressed
};

constexpr const char* kTakeOff =
    "0.2 click PlayMissionButton\n0.6 press ThrottleControl 0.5 1\n0.9 release ThrottleControl\n";

// A hand-flown crash, a completed mission (which pays coins and stores a best time), and a
// countdown run out on the runway.
const Outcome kOutcomes[] = {
    {"Crashed", "20 press StickControl 0.9 0.9\n", 30.0},
    {"Completed", "", 47.0},
    {"Timesup", "0.2 click PlayMissionButton\n", 104.0},
};

GameOptions quiet_headless(const TempDir& dir, const std::string& script) {
  GameOptions o;
  o.headless = true;
  o.dev = true;
  o.scene = "Menu";
  o.seed = 11;
  o.prefs_path = dir.file("p.sqlite");
  o.script_file = script;
  o.seconds = 300;
  return o;
}

std::unique_ptr<Game> start(const GameOptions& o) {
  std::string error;
  auto game = Game::create(o, &error);
  EXPECT_TRUE(game) << error;
  if (game) game->log().set_console(false);
  return game;
}

vec3 airplane_position() { return RCToy::instance ? RCToy::instance->object().transform().position() : vec3(NAN); }

// The save's file and its write-ahead log, byte for byte.
std::string save_bytes(const TempDir& dir) {
  return read_bytes(dir.file("p.sqlite")) + "|" + read_bytes(dir.file("p.sqlite-wal"));
}

bool same_bits(vec3 a, vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(WatchReplayTest, TheReplayEndsWhereTheFlightEndedAndLeavesTheRealSaveAlone) {
  for (const Outcome& c : kOutcomes) {
    SCOPED_TRACE(c.scene);
    TempDir dir("rc_watch");
    const std::string flight = std::string(c.scene) == "Timesup" ? c.flight : std::string(kTakeOff) + c.flight;
    std::ofstream(dir.file("s.txt")) << flight << c.watch_at << " invoke WatchReplayButton\n";
    auto game = start(quiet_headless(dir, dir.file("s.txt")));
    ASSERT_TRUE(game);
    ASSERT_EQ(game->run(), 0);
    ASSERT_EQ(game->engine().active_scene(), c.scene);
    ASSERT_EQ(game->replay_desk().asked(), ReplayDesk::Ask::Watch) << "no Watch replay on " << c.scene;
    const vec3 last = game->last_airplane_position();
    const long long last_frame = game->last_airplane_frame();
    const std::vector<PrefEntry> entries = game->prefs().entries();
    std::optional<GameOptions> watch = game->next_run();
    ASSERT_TRUE(watch && watch->watch);
    game.reset();
    const std::string save = save_bytes(dir);

    // Played to its end, the replay stands where the airplane was last seen, bit for bit.
    auto replay = start(*watch);
    ASSERT_TRUE(replay);
    replay->run();
    EXPECT_EQ(replay->engine().frame_count(), last_frame);
    EXPECT_TRUE(same_bits(airplane_position(), last)) << airplane_position().z << " vs " << last.z;
    EXPECT_EQ(replay->engine().active_scene(), "Flight");
    EXPECT_TRUE(replay->replay_desk().at_end);

    // The controls' buttons reach the desk; a step back replays from the start unseen to ten
    // seconds earlier, and ends at the same place again.
    ASSERT_TRUE(invoke_button(replay->engine(), "ReplaySpeed4"));
    EXPECT_EQ(replay->replay_desk().speed, 4.0);
    ASSERT_TRUE(invoke_button(replay->engine(), "ReplayBack"));
    std::optional<GameOptions> back = replay->next_run();
    ASSERT_TRUE(back && back->watch);
    EXPECT_EQ(back->watch_show_from, std::max(last_frame - 500, watch->watch_flight_from));
    replay.reset();
    replay = start(*back);
    ASSERT_TRUE(replay);
    replay->run();
    EXPECT_TRUE(same_bits(airplane_position(), last));

    // Leaving gives the game back at the menu on the real save, which no replay has touched.
    ASSERT_TRUE(invoke_button(replay->engine(), "ReplayLeave"));
    std::optional<GameOptions> resumed = replay->next_run();
    replay.reset();
    EXPECT_EQ(save_bytes(dir), save);
    ASSERT_TRUE(resumed && !resumed->watch);
    EXPECT_EQ(resumed->scene, "Menu");
    auto again = start(*resumed);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->start_scene(resumed->scene));
    again->step_frames(5);
    EXPECT_EQ(again->engine().active_scene(), "Menu");
    EXPECT_EQ(again->prefs().entries(), entries);
  }
}

// One real hand-flown crash, recorded once: its script also invokes and clicks the replay's
// controls, which the flight did not have (a replay must not act on them).
class WatchControlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>("rc_watch_controls");
    std::ofstream(dir_->file("s.txt")) << kTakeOff
                                       << "5 invoke ReplayPause\n6 click ReplaySpeed4\n7 invoke ReplayLeave\n"
                                          "20 press StickControl 0.9 0.9\n30 invoke WatchReplayButton\n";
    auto game = start(quiet_headless(*dir_, dir_->file("s.txt")));
    ASSERT_TRUE(game);
    ASSERT_EQ(game->run(), 0);
    ASSERT_EQ(game->engine().active_scene(), "Crashed");
    last_ = game->last_airplane_position();
    last_frame_ = game->last_airplane_frame();
    std::optional<GameOptions> w = game->next_run();
    ASSERT_TRUE(w && w->watch);
    watch_ = std::make_unique<GameOptions>(*w);
  }
  static void TearDownTestSuite() {
    watch_.reset();
    dir_.reset();
  }

  // A replay of the crash with its controls up, at the first frame it shows.
  static std::unique_ptr<Game> replay_shown_from(const GameOptions& o) {
    auto r = start(o);
    if (!r || !r->start_scene(o.scene)) return nullptr;
    r->begin_watch();
    while (r->engine().frame_count() < o.watch_show_from)
      if (r->watch_frame() != 0.0) return nullptr;  // an unseen frame stands for no wall time
    return r;
  }

  // A finger down and up at the centre of what is named, through the replay's own devices.
  static bool press(Game& g, const std::string& name) {
    const auto rect = screen_rect_of(g.engine(), name);
    if (!rect) return false;
    g.replay_window_input().pointer(0, PointerPhase::Down, rect->center());
    g.replay_window_input().pointer(0, PointerPhase::Up, rect->center());
    return true;
  }

  // A finger down and up through SDL at `at`, in 0..1 of the window from its lower-left (SDL's
  // fingers count from the top).
  static void push_finger(vec2 at) {
    for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
      SDL_Event ev{};
      ev.type = type;
      ev.tfinger.touchId = 1;
      ev.tfinger.fingerId = 1;
      ev.tfinger.x = at.x;
      ev.tfinger.y = 1.0f - at.y;
      SDL_PushEvent(&ev);
    }
  }

  static int view(Game& g) {
    GameObject* o = g.engine().find("CameraControls");
    CameraCycle* c = o ? o->get_component<CameraCycle>() : nullptr;
    return c ? c->view : -1;
  }

  static std::unique_ptr<TempDir> dir_;
  static std::unique_ptr<GameOptions> watch_;
  static vec3 last_;
  static long long last_frame_;
};

std::unique_ptr<TempDir> WatchControlsTest::dir_;
std::unique_ptr<GameOptions> WatchControlsTest::watch_;
vec3 WatchControlsTest::last_{0.0f};
long long WatchControlsTest::last_frame_ = 0;

struct Press {
  const char* at;  // the control pressed, or what of the flight lies under the finger
  double speed;    // the desk after it
  bool paused;
  int view;
  long long advance;  // recorded frames each of the next shown frames runs
};

TEST_F(WatchControlsTest, TheWindowsPressesWorkTheControlsAndNeverTheReplayedFlight) {
  ASSERT_TRUE(watch_);
  auto r = replay_shown_from(*watch_);
  ASSERT_TRUE(r);
  const ReplayDesk& desk = r->replay_desk();
  // The HUD's own buttons and pads under a finger would pause or steer the flight, were the
  // window's presses the game's.
  const Press presses[] = {
      {"ReplaySpeed2", 2, false, CameraCycle::Chase, 2},      {"ReplaySpeed4", 4, false, CameraCycle::Chase, 4},
      {"ReplayPause", 4, true, CameraCycle::Chase, 0},        {"PauseButton", 4, true, CameraCycle::Chase, 0},
      {"ReplayPause", 4, false, CameraCycle::Chase, 4},       {"ReplayView", 4, false, CameraCycle::Cockpit, 4},
      {"ThrottleControl", 4, false, CameraCycle::Cockpit, 4}, {"ReplayPause", 4, true, CameraCycle::Cockpit, 0},
      {"ReplaySpeed1", 1, false, CameraCycle::Cockpit, 1},    {"StickControl", 1, false, CameraCycle::Cockpit, 1},
      {"PauseButton", 1, false, CameraCycle::Cockpit, 1},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.at);
    ASSERT_TRUE(press(*r, p.at));
    for (int shown = 0; shown < 3; ++shown) {
      const long long before = r->engine().frame_count();
      const double wall = r->watch_frame();
      EXPECT_EQ(r->engine().frame_count() - before, p.advance);
      EXPECT_EQ(wall < 0, p.paused);
    }
    EXPECT_EQ(desk.speed, p.speed);
    EXPECT_EQ(desk.paused, p.paused);
    EXPECT_EQ(view(*r), p.view);
    EXPECT_EQ(desk.asked(), ReplayDesk::Ask::None);
    EXPECT_EQ(r->engine().active_scene(), "Flight");
  }
  // Neither the presses nor the script's own calls of the controls changed the flight: it ends
  // where it ended, to the last bit, and stands still there.
  while (r->watch_frame() >= 0) {
  }
  EXPECT_EQ(r->engine().frame_count(), last_frame_);
  EXPECT_TRUE(same_bits(airplane_position(), last_));
  EXPECT_TRUE(desk.at_end);
  EXPECT_EQ(desk.asked(), ReplayDesk::Ask::None);
  ASSERT_TRUE(press(*r, "ReplayLeave"));
  EXPECT_LT(r->watch_frame(), 0);
  EXPECT_EQ(desk.asked(), ReplayDesk::Ask::Leave);
}

TEST_F(WatchControlsTest, TenSecondsBackIsTheStateReplayedFromTheStartKeepingSpeedAndView) {
  ASSERT_TRUE(watch_);
  auto r = replay_shown_from(*watch_);
  ASSERT_TRUE(r);
  // The first shown frame brings the airplane and its cameras.
  ASSERT_GT(r->watch_frame(), 0);
  ASSERT_TRUE(press(*r, "ReplayView"));
  // Where the airplane was and the shown flight's time after each frame of the first pass (1x).
  std::vector<std::pair<vec3, double>> at(std::size_t(last_frame_ + 1));
  while (r->engine().frame_count() < last_frame_ - 60) {
    ASSERT_GT(r->watch_frame(), 0);
    at[std::size_t(r->engine().frame_count())] = {airplane_position(), r->replay_desk().flight_seconds};
  }
  const double pressed_at = r->replay_desk().flight_seconds;
  ASSERT_TRUE(press(*r, "ReplaySpeed2"));
  ASSERT_TRUE(press(*r, "ReplayBack"));
  EXPECT_LT(r->watch_frame(), 0);
  std::optional<GameOptions> back = r->next_run();
  r.reset();
  ASSERT_TRUE(back && back->watch);
  EXPECT_EQ(back->replay_view, "cockpit");
  EXPECT_EQ(back->replay_speed, 2.0);
  const long long k = back->watch_show_from;
  ASSERT_GT(k, watch_->watch_show_from);
  EXPECT_GE(pressed_at - at[std::size_t(k)].second, 10.0 - 1e-9);
  EXPECT_LT(pressed_at - at[std::size_t(k)].second, 10.1);

  // Replayed from the start unseen, it shows from the same state, time and view at 2x.
  auto again = replay_shown_from(*back);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->engine().frame_count(), k);
  EXPECT_TRUE(same_bits(airplane_position(), at[std::size_t(k)].first));
  EXPECT_EQ(again->replay_desk().flight_seconds, at[std::size_t(k)].second);
  EXPECT_EQ(again->replay_desk().speed, 2.0);
  EXPECT_EQ(view(*again), CameraCycle::Cockpit);
  EXPECT_GT(again->watch_frame(), 0);
  EXPECT_EQ(again->engine().frame_count(), k + 2);
  again.reset();

  // Run as the program does, headless, the step back plays to the end and leaves there.
  auto whole = start(*back);
  ASSERT_TRUE(whole);
  whole->run();
  EXPECT_EQ(whole->engine().frame_count(), last_frame_);
  EXPECT_TRUE(same_bits(airplane_position(), last_));
  EXPECT_EQ(whole->replay_desk().asked(), ReplayDesk::Ask::Leave);
}

// In a window the presses come from SDL's own events: a finger on the screen, as on a phone.
TEST_F(WatchControlsTest, InAWindowAFingerOnAControlWorksIt) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; the test script runs this under Xvfb";
  ASSERT_TRUE(watch_);
  GameOptions o = *watch_;
  o.headless = false;
  o.vsync = false;
  auto r = replay_shown_from(o);
  ASSERT_TRUE(r && r->windowed());
  ASSERT_GT(r->watch_frame(), 0);  // the first shown frame brings the cameras
  const ReplayDesk& desk = r->replay_desk();
  const auto finger = [&](const char* name) {
    const auto rect = screen_rect_of(r->engine(), name);
    ASSERT_TRUE(rect) << name;
    // SDL's fingers are in 0..1 of the window from its top; the window has the recorded size.
    const vec2 at = rect->center() / r->engine().service<Input>().screen_size();
    push_finger(at);
  };
  // SDL's events are read in a frame's device phase: the next shown frame takes them.
  finger("ReplaySpeed4");
  ASSERT_GT(r->watch_frame(), 0);
  const long long before = r->engine().frame_count();
  ASSERT_GT(r->watch_frame(), 0);
  EXPECT_EQ(desk.speed, 4.0);
  EXPECT_EQ(r->engine().frame_count() - before, 4);
  finger("ReplayView");
  r->watch_frame();
  r->watch_frame();
  EXPECT_EQ(view(*r), CameraCycle::Cockpit);
  finger("ReplayPause");
  r->watch_frame();
  const long long paused_at = r->engine().frame_count();
  EXPECT_LT(r->watch_frame(), 0);
  EXPECT_TRUE(desk.paused);
  EXPECT_EQ(r->engine().frame_count(), paused_at);
  // Paused, it still reads the window: a standing frame takes the events, the next the press.
  finger("ReplayLeave");
  EXPECT_LT(r->watch_frame(), 0);
  EXPECT_LT(r->watch_frame(), 0);
  EXPECT_EQ(desk.asked(), ReplayDesk::Ask::Leave);
}

// A window of another shape than the recorded screen: the UI, laid out for the recorded screen
// so that recorded touches land where they did, is scaled to fill the window (not drawn 1:1 in its
// lower-left corner), a finger where a control is drawn works it, and the flight is the same.
TEST_F(WatchControlsTest, InALargerWindowTheUiIsScaledToItAndTheFlightIsTheSame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; the test script runs this under Xvfb";
  ASSERT_TRUE(watch_);
  GameOptions o = *watch_;
  o.headless = false;
  o.vsync = false;
  o.window_width = 1000;
  o.window_height = 700;
  auto r = replay_shown_from(o);
  ASSERT_TRUE(r && r->windowed());
  ASSERT_GT(r->watch_frame(), 0);
  const vec2 recorded = r->engine().service<Input>().screen_size();
  const vec2 window = r->replay_window_input().screen_size();
  ASSERT_EQ(recorded, vec2(800.0f, 480.0f));
  ASSERT_EQ(window, vec2(1000.0f, 700.0f));
  // 800 x 480 fills 1000 x 700 at 1.25, centred with 50 px above and below.
  const LayoutFit fit = fit_layout(screen_viewport(1000, 700), recorded);
  EXPECT_FLOAT_EQ(fit.scale, 1.25f);
  EXPECT_EQ(fit.offset, vec2(0.0f, 50.0f));
  const ReplayDesk& desk = r->replay_desk();
  const auto finger = [&](const char* name) {
    const auto rect = screen_rect_of(r->engine(), name);
    ASSERT_TRUE(rect) << name;
    // Where the control is drawn in the window.
    const vec2 drawn = fit.offset + rect->center() * fit.scale;
    EXPECT_GT(drawn.x, rect->center().x) << name << " drawn at its recorded place";
    const vec2 at = drawn / window;
    push_finger(at);
  };
  finger("ReplaySpeed4");
  ASSERT_GT(r->watch_frame(), 0);
  const long long before = r->engine().frame_count();
  ASSERT_GT(r->watch_frame(), 0);
  EXPECT_EQ(desk.speed, 4.0);
  EXPECT_EQ(r->engine().frame_count() - before, 4);
  for (int i = 0; i < 20000 && !desk.at_end && desk.asked() == ReplayDesk::Ask::None; ++i) r->watch_frame();
  EXPECT_TRUE(desk.at_end);
  EXPECT_EQ(r->engine().frame_count(), last_frame_);
  EXPECT_TRUE(same_bits(airplane_position(), last_));
}

}  // namespace
}  // namespace rc::test
