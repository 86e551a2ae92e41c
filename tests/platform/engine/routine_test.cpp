// Timed routines: scaled waits, next frame, conditions, and their end with their owner.
#include "tests/platform/engine/engine_fixture.hpp"

namespace rc::test {
namespace {

// Keeps its own record of progress: woke takes the engine time after a timed wait, or a negative
// marker for the other routines.
class Waiter : public Component {
 public:
  static void describe(Schema<Waiter>&) {}
  std::vector<double> woke;
  int steps = 0;
  bool flag = false;

  Routine WaitTwice(double s) {
    co_await wait_seconds(s);
    woke.push_back(engine().time());
    co_await wait_seconds(s);
    woke.push_back(engine().time());
  }
  // Counts before waiting, so the first step falls in the start call itself and n steps need n - 1
  // further frames.
  Routine CountFrames(int n) {
    for (int i = 0; i < n; ++i) {
      ++steps;
      co_await next_frame();
    }
  }
  Routine WaitFlag() {
    co_await wait_until([this] { return flag; });
    woke.push_back(-1);
  }
  Routine HideSelfThenContinue() {
    co_await next_frame();
    object().set_active(false);  // ends this very routine; it must not run on
    woke.push_back(-2);
    co_await next_frame();
    woke.push_back(-3);
  }
};

class RoutineTest : public EngineTest {
 protected:
  // Registers Waiter and loads its scene. Tests keep the returned reference, since find stops
  // returning the object once it is inactive.
  Waiter& make() {
    registry.add<Waiter>("Waiter");
    add_scene("S", R"({"objects": [{"name": "W", "components": [{"type": "Waiter"}]}]})");
    engine().load_scene_now("S");
    return *engine().find("W")->get_component<Waiter>();
  }
};

TEST_F(RoutineTest, ScaledWaitsEndOnTimeAndStandStillAtTimeScaleZero) {
  Waiter& w = make();
  w.start_routine(w.WaitTwice(1.0));
  // 49 frames of 0.02 reach 0.98, just short of the wait; the fiftieth reaches 1.0.
  frames(49);
  EXPECT_TRUE(w.woke.empty());
  frames(1);
  ASSERT_EQ(w.woke.size(), 1u);
  EXPECT_NEAR(w.woke[0], 1.0, 1e-9);

  engine().set_time_scale(0);
  frames(500);
  EXPECT_EQ(w.woke.size(), 1u);
  engine().set_time_scale(2);
  // At double scale, 25 frames of 0.02 add the 1.0 the second wait needs.
  frames(25);
  ASSERT_EQ(w.woke.size(), 2u);
  EXPECT_NEAR(w.woke[1], 2.0, 1e-9);
  EXPECT_EQ(w.routine_count(), 0u);
}

TEST_F(RoutineTest, NextFrameAndConditionsResumeInLaterFrames) {
  Waiter& w = make();
  w.start_routine(w.CountFrames(3));
  EXPECT_EQ(w.steps, 1);  // runs at once up to its first wait
  frames(1);
  EXPECT_EQ(w.steps, 2);
  // One of these frames brings the third step, and the others show that the loop has ended.
  frames(5);
  EXPECT_EQ(w.steps, 3);

  w.start_routine(w.WaitFlag());
  frames(3);
  EXPECT_TRUE(w.woke.empty());
  w.flag = true;
  frames(1);
  EXPECT_EQ(w.woke, std::vector<double>{-1});
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutines) {
  Waiter& w = make();
  w.start_routine(w.WaitTwice(0.1));
  w.object().set_active(false);
  // The routine is gone at once, without a frame in between.
  EXPECT_EQ(w.routine_count(), 0u);
  w.object().set_active(true);
  // 0.4 seconds, longer than both waits together.
  frames(20);
  EXPECT_TRUE(w.woke.empty());  // never resumed after reactivation

  w.start_routine(w.WaitTwice(0.1));
  engine().destroy(w.object());
  frames(30);
  // The object has been freed by now, so w must not be used here.
  EXPECT_EQ(engine().find("W"), nullptr);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectEndsWithoutRunningOn) {
  Waiter& w = make();
  w.start_routine(w.HideSelfThenContinue());
  frames(5);
  // The statement after set_active still runs (the routine is mid-step), but it never resumes.
  EXPECT_EQ(w.woke, std::vector<double>{-2});
  EXPECT_EQ(w.routine_count(), 0u);
}

TEST_F(RoutineTest, RoutinesOfKeptAliveObjectsSurviveSceneLoads) {
  Waiter& w = make();
  add_scene("Other", R"({"objects": []})");
  engine().keep_alive(w.object());
  w.start_routine(w.WaitTwice(0.5));
  engine().load_scene_async("Other");
  // 1.2 seconds covers the load and both waits of 0.5.
  frames(60);
  EXPECT_EQ(engine().active_scene(), "Other");
  EXPECT_EQ(w.woke.size(), 2u);
}

TEST_F(RoutineTest, AnInactiveObjectCannotStartARoutine) {
  Waiter& w = make();
  w.object().set_active(false);
  w.start_routine(w.CountFrames(3));
  // Not even the part before the first wait has run, unlike a start on an active object.
  EXPECT_EQ(w.steps, 0);
  EXPECT_FALSE(log.entries().empty());
}

}  // namespace
}  // namespace rc::test
