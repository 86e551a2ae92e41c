// The static batches' worker threads, run under ThreadSanitizer ("threads" label): what a job
// writes is seen once it is waited for; neither a rebuild of the batches nor their teardown races
// a pick still in flight; a change the moved-object check finds on its worker rebuilds the
// batches within the frame.
#include "platform/render/cull/frame_worker.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/camera.hpp"
#include "platform/render/primitive.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/scene_renderer.hpp"
#include "platform/render/static_batches.hpp"
#include "platform/window/gl_surface.hpp"
#include "tests/support/test_world.hpp"

namespace rc::test {
namespace {

TEST(FrameWorkerTest, TheOwnerSeesEachJobsWorkAndAJobInFlightEndsBeforeTheWorker) {
  std::vector<int> written;  // plain memory: only the waits order it
  int runs = 0;
  {
    FrameWorker worker([&] {
      ++runs;
      written.push_back(runs);
    });
    EXPECT_FALSE(worker.running());
    worker.wait();  // nothing started: returns at once
    for (int i = 1; i <= 200; ++i) {
      worker.start();
      EXPECT_TRUE(worker.running());
      worker.wait();
      ASSERT_EQ(written.size(), std::size_t(i));
      EXPECT_EQ(written.back(), i);
    }
    worker.start();
    worker.start();  // waits for the one before
    worker.start();  // left in flight for the destructor
  }
  EXPECT_EQ(runs, 203);
  EXPECT_EQ(written.size(), 203u);
}

class StaticBatchesWorkerTest : public ::testing::Test, public TestWorld {
 protected:
  StaticBatchesWorkerTest() : TestWorld({.components = {register_render_components}, .prefs = false}) {}

  void SetUp() override {
    std::string error;
    WindowOptions o;
    o.offscreen = true;
    surface = GlSurface::open(o, &error);
    if (!surface) GTEST_SKIP() << "no GL: " << error;
  }

  // A grove of trees in front of the camera at the origin looking along +z.
  GameObject& grove(int trees) {
    GameObject& g = engine().create_object("Grove");
    g.set_static(true);
    for (int i = 0; i < trees; ++i) {
      const float a = float(i) * 2.39996f, r = 10.0f + 0.5f * float(i);
      GameObject& tree = g.add_child("Tree");
      tree.transform().local_position = vec3(r * std::cos(a), 0.0f, 20.0f + r * std::abs(std::sin(a)));
      Primitive& crown = tree.add_component<Primitive>();
      crown.shape = "cone";
      crown.size = vec3(3.0f, 5.0f, 3.0f);
    }
    engine().run_safe_point();
    return g;
  }

  std::unique_ptr<GlSurface> surface;
};

TEST_F(StaticBatchesWorkerTest, ARebuildOrTheEndWhileAPickRunsWaitsForIt) {
  GameObject& g = grove(300);
  const mat4 view_proj =
      projection_matrix(60.0f, 800.0f / 480.0f, 0.3f, 1000.0f) * view_matrix(vec3(0, 2, 0), quat(1, 0, 0, 0));
  auto batches = std::make_unique<StaticBatches>();
  batches->update(engine());
  ASSERT_EQ(batches->primitives(), 300u);
  batches->start_draw(view_proj, vec3(0, 2, 0), 400.0f, {800, 480});
  // A tree more while the pick reads the batches: the rebuild waits for it.
  GameObject& tree = g.add_child("Another");
  tree.add_component<Primitive>().shape = "cone";
  engine().run_safe_point();
  batches->update(engine());
  EXPECT_EQ(batches->primitives(), 301u);
  EXPECT_EQ(batches->builds(), 2);
  batches->start_draw(view_proj, vec3(0, 2, 0), 400.0f, {800, 480});
  batches.reset();  // with the pick in flight
}

TEST_F(StaticBatchesWorkerTest, AChangeTheCheckFindsRebuildsTheBatchesInThatFrame) {
  GameObject& g = grove(300);
  engine().create_object("Eye").add_component<Camera>();
  engine().run_safe_point();
  std::string error;
  auto renderer = SceneRenderer::create(&error);
  ASSERT_TRUE(renderer) << error;
  const Viewport vp;
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) EXPECT_EQ(renderer->draw(engine(), vp), 1);
  };
  frames(3);
  const StaticBatches& batches = renderer->statics();
  EXPECT_EQ(batches.builds(), 1);
  EXPECT_GT(batches.primitives_drawn(), 0u);
  g.children()[7]->transform().local_position.y += 3.0f;
  frames(1);
  EXPECT_EQ(batches.builds(), 2) << "the moved tree";
  EXPECT_EQ(batches.primitives(), 300u);
  g.children()[7]->get_component<Primitive>()->color.a = 0.5f;
  frames(3);
  EXPECT_EQ(batches.builds(), 3) << "the tree turned see-through";
  EXPECT_EQ(batches.primitives(), 0u) << "its grove is drawn object by object";
}

// More than a frame's share of objects and primitives: the check takes them in turn, so a
// change at the end of the list still shows within the frames a round takes.
TEST_F(StaticBatchesWorkerTest, ALargeSceneryShowsAChangeAnywhereWithinARoundOfChecks) {
  constexpr int kTrees = int(StaticBatches::kCheckedPerFrame) / 2 + 100;
  GameObject& g = grove(kTrees);
  engine().create_object("Eye").add_component<Camera>();
  engine().run_safe_point();
  std::string error;
  auto renderer = SceneRenderer::create(&error);
  ASSERT_TRUE(renderer) << error;
  const StaticBatches& batches = renderer->statics();
  for (int frame = 0; frame < 3; ++frame) renderer->draw(engine(), Viewport());
  ASSERT_EQ(batches.builds(), 1);
  for (const int tree : {kTrees - 1, 0, kTrees / 2}) {
    g.children()[std::size_t(tree)]->get_component<Primitive>()->color.r *= 0.5f;
    const long long before = batches.builds();
    for (int frame = 0; frame < 2 && batches.builds() == before; ++frame) renderer->draw(engine(), Viewport());
    EXPECT_EQ(batches.builds(), before + 1) << "tree " << tree;
  }
}

}  // namespace
}  // namespace rc::test
