// The real window under a display (xvfb-run): a red box in front of a camera, a blue UI image
// in the lower-left corner, read back through the screenshot path.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/physics/physics_components.hpp"
#include "platform/physics/terrain.hpp"
#include "platform/render/gl/texture_cache.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/render/primitive.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui_icon.hpp"
#include "tests/platform/ui/ui_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace rc::test {
namespace {

constexpr const char* kWorld = R"({"object": {"name": "World", "children": [
  {"name": "Eye", "position": [0, 1, 0], "components": [{"type": "Camera", "fogEnd": 0}]},
  {"name": "Crate", "position": [0, 1, 6], "components": [
    {"type": "Primitive", "shape": "box", "size": [2, 2, 2], "color": [1, 0, 0, 1]}]}]}})";

constexpr const char* kHud = R"({"object": {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Corner", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "sizeDelta": [100, 80], "anchoredPosition": [0, 0]},
      {"type": "Image", "color": [0, 0, 1, 1]}]},
    {"name": "Label", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "sizeDelta": [300, 60], "anchoredPosition": [0, 0]},
      {"type": "Text", "text": "Coins 100", "fontSize": 40, "color": [1, 1, 1, 1], "alignment": "upper right"}]}]}})";

struct Picture {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  // The colour at (x, y) counted from the top-left.
  vec3 at(int x, int y) const {
    const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
    return vec3(px[i], px[i + 1], px[i + 2]) / 255.0f;
  }
};

Picture read_png(const std::string& path) {
  Picture p;
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return p;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  p.w = s->w;
  p.h = s->h;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::ptrdiff_t(y) * s->pitch;
    p.px.insert(p.px.end(), row, row + std::ptrdiff_t(s->w) * 4);
  }
  SDL_FreeSurface(s);
  return p;
}

class WindowTest : public UiTest {
 protected:
  WindowTest() {
    register_render_components(registry);
    register_physics_components(registry);
  }

  void SetUp() override {
    std::string error;
    WindowOptions o;
    o.vsync = false;
    window = open_gl_window(engine(), input, o, &error);
    if (!window.surface) GTEST_SKIP() << "no display: " << error;
  }

  // Pictures go to a folder of this run's own: others may run the same test at the same time.
  Picture shoot(const std::string& name) {
    const std::string path = shots.file(name);
    window.renderer->request_screenshot(path);
    frame();
    return read_png(path);
  }

  TempDir shots{"rc_window"};
  GlWindow window;
};

bool near(vec3 a, vec3 b, float tol = 0.1f) { return glm::all(glm::lessThan(glm::abs(a - b), vec3(tol))); }

TEST_F(WindowTest, DrawsTheSceneAndTheUiWhereTheLayoutPutsThem) {
  build(kWorld);
  build(kHud);
  const Picture p = shoot("rc_render_scene.png");
  ASSERT_EQ(p.w, 800);
  ASSERT_EQ(p.h, 480);
  const vec3 centre = p.at(400, 240);
  EXPECT_GT(centre.r, 0.3f);  // the lit red box
  EXPECT_LT(centre.g, 0.1f);
  EXPECT_LT(centre.b, 0.1f);
  EXPECT_TRUE(near(p.at(20, 470), vec3(0, 0, 1), 0.02f));  // the image, bottom-left
  EXPECT_TRUE(near(p.at(99, 401), vec3(0, 0, 1), 0.02f));
  EXPECT_FALSE(near(p.at(110, 470), vec3(0, 0, 1), 0.3f));
  const vec3 sky = p.at(400, 10);
  EXPECT_GT(sky.b, sky.r);  // sky, not the clear black
  int bright = 0;           // some glyph pixels of the label in the upper-right corner
  for (int y = 0; y < 60; ++y)
    for (int x = 500; x < 800; ++x) bright += glm::all(glm::greaterThan(p.at(x, y), vec3(0.95f)));
  EXPECT_GT(bright, 50);
}

// A wider window shows more of the world to the sides and the UI keeps to its edges: the corner
// image stays in the lower-left corner, the label in the upper-right one.
TEST_F(WindowTest, AWiderWindowIsFilledAndTheUiKeepsToItsEdges) {
  build(kWorld);
  build(kHud);
  window.surface->resize(1200, 480);
  // X takes the new size in its own time: pixels past the old width are kept once it has.
  for (int i = 0; i < 100 && window.surface->window_size().x != 1200; ++i) {
    frame();
    SDL_Delay(5);
  }
  frame();
  const Picture p = shoot("rc_render_wide.png");
  ASSERT_EQ(p.w, 1200);
  EXPECT_EQ(window.surface->viewport().x, 0);
  EXPECT_EQ(input.screen_size(), vec2(1200, 480));
  EXPECT_TRUE(near(p.at(20, 470), vec3(0, 0, 1), 0.02f));  // the image, bottom-left
  EXPECT_FALSE(near(p.at(120, 470), vec3(0, 0, 1), 0.3f));
  const vec3 sky = p.at(50, 240);
  EXPECT_GT(sky.b, sky.r) << "the world, not a bar, at the left";
  EXPECT_GT(p.at(600, 240).r, 0.3f);  // the box, still in the middle
  int bright = 0;                     // the label keeps to the upper-right corner
  for (int y = 0; y < 60; ++y)
    for (int x = 900; x < 1200; ++x) bright += glm::all(glm::greaterThan(p.at(x, y), vec3(0.95f)));
  EXPECT_GT(bright, 50);

  SDL_Event ev{};
  ev.type = SDL_MOUSEBUTTONDOWN;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.x = 150;
  ev.button.y = 430;
  window.platform->handle_event(ev);
  EXPECT_EQ(input.mouse_position(), vec2(150, 50));
  EXPECT_TRUE(input.mouse_down());
  ev.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch is dropped
  ev.type = SDL_MOUSEBUTTONUP;
  window.platform->handle_event(ev);
  EXPECT_TRUE(input.mouse_down());
}

// UI pictures come out of the packed content as they do from the folder.
TEST_F(WindowTest, PicturesLoadFromThePackedContentAsFromTheFolder) {
  TextureCache packed(RC_BINARY_DIR "/content.pack", engine().log()), folder(RC_SOURCE_DIR "/content", engine().log());
  const Texture* a = packed.find("pictures/camera");
  const Texture* b = folder.find("pictures/camera.png");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->width, b->width);
  EXPECT_EQ(a->height, b->height);
  EXPECT_EQ(a->visible_cells, b->visible_cells);
  EXPECT_FALSE(packed.find("pictures/no-such-picture"));
}

// Objects of one shape are drawn together whatever their number, each with its own place and
// colour, and one that moves is drawn where it went.
TEST_F(WindowTest, PrimitivesOfOneShapeShareADrawCallAndEachShowsWhereItIs) {
  build(R"({"object": {"name": "World", "children": [
    {"name": "Eye", "position": [0, 1, 0], "components": [{"type": "Camera", "fogEnd": 0}]},
    {"name": "Left", "position": [-4, 1, 10], "components": [
      {"type": "Primitive", "shape": "box", "size": [2, 2, 2], "color": [1, 0, 0, 1]}]},
    {"name": "Middle", "position": [0, 1, 10], "components": [
      {"type": "Primitive", "shape": "box", "size": [2, 2, 2], "color": [1, 0, 0, 1]}]},
    {"name": "Right", "position": [4, 1, 10], "components": [
      {"type": "Primitive", "shape": "box", "size": [2, 2, 2], "color": [0, 1, 0, 1]}]}]}})");
  frame();
  const int calls = window.renderer->stats().draw_calls;
  GameObject& row = engine().create_object("Row");
  for (int i = 0; i < 40; ++i) {
    GameObject& o = row.add_child("Crate");
    o.transform().local_position = vec3(float(i - 20), 6.0f, 40.0f);
    o.add_component<Primitive>().color = vec4(0.2f, 0.2f, 1.0f, 1.0f);
  }
  engine().run_safe_point();
  Picture p = shoot("rc_render_batch.png");
  EXPECT_EQ(window.renderer->stats().draw_calls, calls);
  const vec3 left = p.at(234, 240), middle = p.at(400, 240), right = p.at(566, 240);
  EXPECT_GT(left.r, 0.3f);
  EXPECT_LT(left.g, 0.1f);
  EXPECT_GT(middle.r, 0.3f);
  EXPECT_GT(right.g, 0.3f);
  EXPECT_LT(right.r, 0.1f);

  engine().find("Middle")->transform().local_position.y = 40.0f;
  p = shoot("rc_render_batch_moved.png");
  EXPECT_GT(p.at(400, 240).g, 0.5f) << "sky where the moved box was";
  EXPECT_GT(p.at(234, 240).r, 0.3f);
}

// Static scenery is drawn from batches built once; whatever changes in it anyway (moved,
// recoloured, switched off, destroyed, added to, its parent moved) shows in the next frame. What
// is in view still shows: a long object whose middle lies out of view where it reaches into
// view, the faces under a box above the eye and on top of one below it.
TEST_F(WindowTest, StaticSceneryIsBatchedAndStillShowsEveryChange) {
  build(R"({"object": {"name": "World", "children": [
    {"name": "Eye", "position": [0, 1, 0], "components": [{"type": "Camera", "fogEnd": 0}]},
    {"name": "Holder", "children": [
      {"name": "Scenery", "static": true, "children": [
        {"name": "Left", "position": [-4, 1, 10], "components": [
          {"type": "Primitive", "shape": "box", "size": [2, 2, 2], "color": [1, 0, 0, 1]}]},
        {"name": "Middle", "position": [0, 1, 10], "components": [
          {"type": "Primitive", "shape": "cylinder", "size": [2, 2, 2], "color": [1, 0, 0, 1]}]},
        {"name": "Right", "position": [4, 1, 10], "components": [
          {"type": "Primitive", "shape": "box", "size": [2, 2, 2], "color": [0, 1, 0, 1]}]},
        {"name": "Above", "position": [0, 5, 10], "components": [
          {"type": "Primitive", "shape": "box", "size": [2, 2, 2], "color": [1, 0, 0, 1]}]},
        {"name": "Below", "position": [0, -3, 10], "components": [
          {"type": "Primitive", "shape": "box", "size": [2, 2, 2], "color": [1, 0, 0, 1]}]},
        {"name": "Rail", "position": [-150, 4, 20], "components": [
          {"type": "Primitive", "shape": "box", "size": [300, 1, 1], "color": [1, 1, 0, 1]}]}]}]}]}})");
  GameObject& scenery = *engine().find("Scenery");
  ASSERT_TRUE(scenery.is_static());
  const auto red = [](vec3 c) { return c.r > 0.3f && c.g < 0.1f && c.b < 0.1f; };
  const auto green = [](vec3 c) { return c.g > 0.3f && c.r < 0.1f && c.b < 0.1f; };
  const auto blue = [](vec3 c) { return c.b > 0.3f && c.r < 0.1f && c.g < 0.1f; };
  const auto sky = [](vec3 c) { return c.b > 0.6f && c.g > 0.5f; };
  const int left = 234, middle = 400, right = 566, row = 240;
  Picture p = shoot("rc_static_0.png");
  EXPECT_TRUE(red(p.at(left, row)));
  EXPECT_TRUE(red(p.at(middle, row)));
  EXPECT_TRUE(green(p.at(right, row)));
  EXPECT_TRUE(red(p.at(middle, 115))) << "the underside of a box above the eye";
  EXPECT_TRUE(red(p.at(middle, 365))) << "the top of a box below the eye";
  EXPECT_GT(p.at(5, 178).r, 0.5f) << "the rail at the window's left edge";
  EXPECT_GT(p.at(5, 178).g, 0.5f);

  engine().find("Middle")->transform().local_position.y = 40.0f;
  engine().find("Right")->get_component<Primitive>()->color = vec4(0, 0, 1, 1);
  p = shoot("rc_static_1.png");
  EXPECT_TRUE(sky(p.at(middle, row))) << "the moved cylinder is gone from the middle";
  EXPECT_TRUE(blue(p.at(right, row)));

  engine().find("Left")->set_active(false);
  engine().destroy(*engine().find("Right"));
  GameObject& added = scenery.add_child("Added");
  added.transform().local_position = vec3(0, 1, 10);
  added.add_component<Primitive>().color = vec4(0, 1, 0, 1);
  engine().run_safe_point();
  p = shoot("rc_static_2.png");
  EXPECT_TRUE(sky(p.at(left, row)));
  EXPECT_TRUE(sky(p.at(right, row)));
  EXPECT_TRUE(green(p.at(middle, row)));

  engine().find("Holder")->transform().local_position.x = 4.0f;
  p = shoot("rc_static_3.png");
  EXPECT_TRUE(green(p.at(right, row))) << "the scenery follows the object it hangs from";
  EXPECT_TRUE(sky(p.at(middle, row)));

  // Turned see-through, the scenery is no longer batched, and shows in that very frame.
  engine().find("Added")->get_component<Primitive>()->color = vec4(0, 1, 0, 0.5f);
  p = shoot("rc_static_4.png");
  const vec3 seen = p.at(right, row);
  EXPECT_TRUE(seen.g > 0.6f && seen.r < 0.5f && !sky(seen)) << "the see-through box over the sky";
}

// Static scenery wholly behind nearer round shapes is not drawn at all; what shows through a gap
// between them or over their tops still is.
TEST_F(WindowTest, StaticSceneryBehindCoversIsLeftOutButWhatShowsThroughIsDrawn) {
  build(R"({"object": {"name": "World", "children": [
    {"name": "Eye", "position": [0, 1, 0], "components": [{"type": "Camera", "fogEnd": 0}]},
    {"name": "Scenery", "static": true, "children": [
      {"name": "BehindListedFirst", "position": [-2.5, 1, 30], "components": [
        {"type": "Primitive", "shape": "box", "size": [1, 1, 1], "color": [0, 0, 1, 1]}]},
      {"name": "CoverLeft", "position": [-2.3, 1, 12], "components": [
        {"type": "Primitive", "shape": "cylinder", "size": [4, 8, 4], "color": [0.5, 0.5, 0.5, 1]}]},
      {"name": "CoverRight", "position": [2.3, 1, 12], "components": [
        {"type": "Primitive", "shape": "cylinder", "size": [4, 8, 4], "color": [0.5, 0.5, 0.5, 1]}]},
      {"name": "Behind", "position": [-3, 1, 40], "components": [
        {"type": "Primitive", "shape": "box", "size": [1, 1, 1], "color": [0, 0, 1, 1]}]},
      {"name": "Through", "position": [0, 1, 40], "components": [
        {"type": "Primitive", "shape": "box", "size": [1, 1, 1], "color": [1, 0, 0, 1]}]},
      {"name": "Over", "position": [-3, 20, 40], "components": [
        {"type": "Primitive", "shape": "box", "size": [1, 1, 1], "color": [0, 1, 0, 1]}]}]}]}})");
  const Picture p = shoot("rc_static_occlusion.png");
  const vec3 through = p.at(400, 240), over = p.at(369, 43);
  EXPECT_TRUE(through.r > 0.3f && through.g < 0.1f && through.b < 0.1f) << "the box seen through the gap";
  EXPECT_TRUE(over.g > 0.3f && over.r < 0.1f && over.b < 0.1f) << "the box over the covers' tops";
  const RenderStats& stats = window.renderer->stats();
  EXPECT_EQ(stats.static_in_view, 6u);
  EXPECT_EQ(stats.static_drawn, 4u) << "the boxes behind the left cover are left out, also the one listed before it";
}

// Static scenery wholly under the terrain is not drawn while the eye is above the ground; seen
// from under the ground (whose underside GL does not draw) it is.
TEST_F(WindowTest, StaticSceneryUnderTheTerrainIsLeftOutOnlyWhileTheEyeIsAboveIt) {
  build(R"({"object": {"name": "World", "children": [
    {"name": "Eye", "position": [0, 2, -150], "components": [{"type": "Camera", "fogEnd": 0, "farClip": 1000}]},
    {"name": "Ground", "components": [{"type": "Terrain", "size": [400, 400], "resolution": 81, "hillHeight": 40,
      "hillSize": 80, "seed": 3, "flatAreas": [-30, -200, 30, -120, 0], "flatMargin": 30}]}]}})");
  const Terrain& ground = *engine().find("Ground")->get_component<Terrain>();
  float hill = -60.0f, height = 0.0f;
  for (float z = -60.0f; z < 150.0f; z += 1.0f)
    if (const float h = ground.world_height({0.0f, 0.0f, z}); h > height) hill = z, height = h;
  ASSERT_GT(height, 12.0f) << "a hill in front of the eye";
  GameObject& scenery = engine().create_object("Scenery");
  scenery.set_static(true);
  for (const float y : {height - 5.0f, height + 1.0f}) {
    GameObject& o = scenery.add_child("Box");
    o.transform().local_position = vec3(0.0f, y, hill);
    Primitive& p = o.add_component<Primitive>();
    p.size = vec3(2.0f);
    p.color = vec4(0.0f, 0.0f, 1.0f, 1.0f);
  }
  engine().run_safe_point();
  shoot("rc_static_under_ground_0.png");
  const RenderStats& stats = window.renderer->stats();
  EXPECT_EQ(stats.static_in_view, 2u);
  EXPECT_EQ(stats.static_drawn, 1u) << "the box under the hill is left out, the one on it drawn";

  GameObject& eye = *engine().find("Eye");
  eye.transform().local_position = vec3(0.0f, -30.0f, hill);
  eye.transform().set_local_euler(vec3(-90, 0, 0));
  shoot("rc_static_under_ground_1.png");
  EXPECT_EQ(stats.static_in_view, 2u);
  EXPECT_EQ(stats.static_drawn, 2u) << "from under the ground nothing is left out";
}

// Stacked static shapes: a face only partly covered by the one on it, or lying on a one-sided
// plane, still shows.
TEST_F(WindowTest, StackedStaticShapesShowEveryFaceNotCovered) {
  build(R"({"object": {"name": "World", "children": [
    {"name": "Eye", "position": [0, 20, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera", "fogEnd": 0}]},
    {"name": "Scenery", "static": true, "children": [
      {"name": "Base", "position": [0, 0.5, 0], "components": [
        {"type": "Primitive", "shape": "box", "size": [10, 1, 10], "color": [1, 0, 0, 1]}]},
      {"name": "Post", "position": [0, 2, 0], "components": [
        {"type": "Primitive", "shape": "cylinder", "size": [2, 2, 2], "color": [0, 1, 0, 1]}]},
      {"name": "Floor", "position": [0, -30, 0], "components": [
        {"type": "Primitive", "shape": "plane", "size": [10, 1, 10], "color": [0, 1, 0, 1]}]},
      {"name": "Crate", "position": [0, -29, 0], "components": [
        {"type": "Primitive", "shape": "box", "size": [4, 2, 4], "color": [0, 0, 1, 1]}]}]}]}})");
  const auto red = [](vec3 c) { return c.r > 0.3f && c.g < 0.1f && c.b < 0.1f; };
  const auto green = [](vec3 c) { return c.g > 0.3f && c.r < 0.1f && c.b < 0.1f; };
  const auto blue = [](vec3 c) { return c.b > 0.3f && c.r < 0.1f && c.g < 0.1f; };
  Picture p = shoot("rc_static_stacked_0.png");
  EXPECT_TRUE(green(p.at(400, 240))) << "the post's top";
  for (const auto& [x, y] : {std::pair{400, 320}, {400, 160}, {480, 240}, {320, 240}})
    EXPECT_TRUE(red(p.at(x, y))) << "the base's top around the post at " << x << ", " << y;

  engine().find("Eye")->transform().local_position.y = -50.0f;
  engine().find("Eye")->transform().set_local_euler(vec3(-90, 0, 0));
  p = shoot("rc_static_stacked_1.png");
  EXPECT_TRUE(blue(p.at(400, 240))) << "the crate's bottom seen from below through the plane's back";
}

// Far away a round shape is drawn with fewer segments; it must still be the same shape, as wide
// as it should be: 4 m across at 200 m is about 8 pixels in the 800 x 480 window.
TEST_F(WindowTest, DistantRoundShapesKeepTheirOutline) {
  build(R"({"object": {"name": "World", "children": [
    {"name": "Eye", "components": [{"type": "Camera", "fogEnd": 0}]},
    {"name": "Cylinder", "position": [-30, 0, 200], "components": [
      {"type": "Primitive", "shape": "cylinder", "size": [4, 8, 4], "segments": 32, "color": [1, 0, 0, 1]}]},
    {"name": "Cone", "position": [0, 0, 200], "components": [
      {"type": "Primitive", "shape": "cone", "size": [4, 8, 4], "segments": 32, "color": [1, 0, 0, 1]}]},
    {"name": "Sphere", "position": [30, 0, 200], "components": [
      {"type": "Primitive", "shape": "sphere", "size": [4, 4, 4], "segments": 32, "color": [1, 0, 0, 1]}]}]}})");
  const Picture p = shoot("rc_render_distant.png");
  // Red pixels along the middle row around each shape's centre; a cone is half as wide there.
  const auto width = [&](int centre) {
    int n = 0;
    for (int x = centre - 25; x <= centre + 25; ++x) {
      const vec3 c = p.at(x, 240);
      n += c.r > 0.3f && c.g < 0.15f;
    }
    return n;
  };
  const struct {
    const char* shape;
    int centre, lo, hi;
  } cases[] = {{"cylinder", 338, 7, 10}, {"cone", 400, 3, 6}, {"sphere", 462, 7, 10}};
  for (const auto& c : cases) {
    const int w = width(c.centre);
    EXPECT_GE(w, c.lo) << c.shape;
    EXPECT_LE(w, c.hi) << c.shape;
  }
}

TEST_F(WindowTest, DrawsTheTerrainGridGreenBelowTheHorizon) {
  build(R"({"object": {"name": "World", "children": [
    {"name": "Eye", "position": [0, 20, -90], "rotation": [20, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Land", "components": [{"type": "Terrain", "size": [200, 200], "resolution": 65}]}]}})");
  const Picture p = shoot("rc_render_terrain.png");
  const vec3 ground = p.at(400, 400);
  EXPECT_GT(ground.g, ground.r);
  EXPECT_GT(ground.g, ground.b);
}

// Panels with rounded corners and a soft shadow, and icons the shader draws, over a grey screen:
// the corners are cut, the shadow fades below, a square panel with a shadow keeps its body, an
// icon fills its shape and not its square, and an icon name nobody knows is logged.
TEST_F(WindowTest, RoundedPanelsCastSoftShadowsAndIconsAreShapes) {
  build(R"({"object": {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0.5, 0.5, 0.5, 1]}]},
    {"name": "Panel", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 100]},
      {"type": "Image", "color": [1, 1, 1, 1], "cornerRadius": 20, "shadow": 16, "shadowOffset": [0, -8]}]},
    {"name": "Square", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 60], "anchoredPosition": [-300, 0]},
      {"type": "Image", "color": [0, 0, 1, 1], "shadow": 10}]},
    {"name": "Plus", "components": [
      {"type": "RectTransform", "sizeDelta": [60, 60], "anchoredPosition": [-300, 140]},
      {"type": "Image", "color": [1, 0, 0, 1], "icon": "plus"}]},
    {"name": "Odd", "components": [
      {"type": "RectTransform", "sizeDelta": [60, 60], "anchoredPosition": [300, 140]},
      {"type": "Image", "color": [1, 0, 0, 1], "icon": "nosuch"}]}]}})");
  const Picture p = shoot("rc_render_panels.png");
  const vec3 grey(0.5f), white(1.0f), red(1, 0, 0);
  EXPECT_TRUE(near(p.at(400, 240), white, 0.02f));
  EXPECT_TRUE(near(p.at(400, 191), white, 0.02f)) << "the straight top edge";
  EXPECT_TRUE(near(p.at(301, 240), white, 0.02f)) << "the straight left edge";
  EXPECT_LT(p.at(302, 192).r, 0.6f) << "the corner is cut";
  const float below = p.at(400, 295).r;
  EXPECT_LT(below, 0.42f) << "the shadow under the panel";
  EXPECT_GT(below, p.at(400, 291).r - 0.01f) << "fading outwards";
  EXPECT_TRUE(near(p.at(400, 330), grey, 0.02f)) << "no shadow far off";
  EXPECT_TRUE(near(p.at(100, 240), vec3(0, 0, 1), 0.02f)) << "the square panel's body";
  EXPECT_TRUE(near(p.at(51, 211), vec3(0, 0, 1), 0.02f)) << "and its square corner";
  EXPECT_TRUE(near(p.at(100, 100), red, 0.02f));
  EXPECT_TRUE(near(p.at(118, 100), red, 0.02f)) << "the plus's arm";
  EXPECT_TRUE(near(p.at(75, 75), grey, 0.02f)) << "the icon's square is not filled";
  EXPECT_TRUE(log.contains("Image on Odd: unknown icon \"nosuch\" (known: " + std::string(icon_names()) + ")"));
  EXPECT_TRUE(near(p.at(700, 100), grey, 0.02f));
}

// A text that is the first thing its canvas draws (no panel under it) is drawn with the glyphs'
// program, whichever program the frame's set-up left in use.
TEST_F(WindowTest, ATextDrawnBeforeAnyPanelShows) {
  build(R"({"object": {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 120]},
      {"type": "Text", "text": "WWWW", "fontSize": 100, "color": [1, 1, 1, 1]}]}]}})");
  const Picture p = shoot("rc_render_first_text.png");
  int lit = 0;
  for (int y = 190; y < 290; y += 4)
    for (int x = 210; x < 590; x += 4) lit += p.at(x, y).r > 0.9f;
  EXPECT_GT(lit, 50);
}

TEST_F(WindowTest, ABrokenPictureIsLoggedAndDrawnPlain) {
  build(R"({"object": {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Flag", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "sprite": "Flags/nowhere", "color": [0, 1, 0, 1]}]}]}})");
  const Picture p = shoot("rc_render_missing.png");
  EXPECT_TRUE(log.contains("Picture not found: Flags/nowhere"));
  EXPECT_TRUE(near(p.at(400, 240), vec3(0, 1, 0), 0.02f));
}

// Two thumbs on a touch screen, as SDL reports them: one holds a control in the corner and
// works it, the other drags the touch area that fills the screen. The area's finger drives the
// mouse position all along, whichever finger came first.
TEST_F(WindowTest, TheTouchAreaFingerDrivesTheMouseWhileAnotherHoldsAControl) {
  build(R"({"object": {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pad", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0]},
      {"type": "PointerCalls", "onPointerDown": {"target": "Stick", "component": "Probe", "operation": "Hit"}}]},
    {"name": "Stick", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
       "sizeDelta": [200, 200], "anchoredPosition": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0.5]},
      {"type": "Probe"}]}]}})");
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.touchId = 1;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x / 800.0f;
    ev.tfinger.y = 1.0f - y / 480.0f;  // SDL counts from the top
    window.platform->handle_event(ev);
  };
  constexpr SDL_FingerID kStick = 10, kPad = 20;
  for (const bool stick_first : {true, false}) {
    SCOPED_TRACE(stick_first ? "stick first" : "pad first");
    probe("Stick").events.clear();
    if (stick_first) finger(SDL_FINGERDOWN, kStick, 700, 100);
    finger(SDL_FINGERDOWN, kPad, 300, 240);
    if (!stick_first) finger(SDL_FINGERDOWN, kStick, 700, 100);
    frame();
    EXPECT_EQ(input.touch_count(), 2);
    EXPECT_EQ(input.mouse_position(), vec2(300, 240));
    for (int i = 1; i <= 5; ++i) {
      finger(SDL_FINGERMOTION, kStick, 700.0f + float(i % 2 ? 40 : -40), 100.0f + float(i));
      finger(SDL_FINGERMOTION, kPad, 300.0f + 20.0f * float(i), 240);
      frame();
      EXPECT_NEAR(input.mouse_position().x, 300.0f + 20.0f * float(i), 0.01f) << i;
      EXPECT_NEAR(input.mouse_position().y, 240.0f, 0.01f) << i;
    }
    finger(SDL_FINGERUP, kStick, 700, 100);
    finger(SDL_FINGERUP, kPad, 400, 240);
    frame();
    const auto& got = probe("Stick").events;
    EXPECT_EQ(std::count(got.begin(), got.end(), "call Hit"), 1);  // the pad was pressed once
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& e) { return e.rfind("drag", 0) == 0; }),
              5);  // and the control followed its own finger
  }
}

}  // namespace
}  // namespace rc::test
