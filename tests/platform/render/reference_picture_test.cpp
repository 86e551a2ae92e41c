// A fixed 3D scene drawn in the real window matches a checked-in picture of it within a small
// tolerance: terrain, every shape, opaque and see-through, nested, turned and unevenly scaled
// objects under a light, near and in the fog. The picture was drawn by the renderer that made
// one draw call per object; the batched renderer must show the same.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/physics/physics_components.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/render/render_components.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScene = R"({"object": {"name": "World", "children": [
  {"name": "Eye", "position": [0, 14, -40], "rotation": [18, 8, 0], "components": [{"type": "Camera", "fogStart": 20, "fogEnd": 160}]},
  {"name": "Sun", "rotation": [40, -30, 0], "components": [{"type": "Light", "intensity": 0.9}]},
  {"name": "Land", "position": [0, -14, 40], "components": [{"type": "Terrain", "size": [160, 160], "resolution": 49,
    "hillHeight": 12, "hillSize": 50, "seed": 4}]},
  {"name": "Box", "position": [-8, 2, -10], "rotation": [0, 30, 0], "components": [
    {"type": "Primitive", "shape": "box", "size": [3, 2, 5], "color": [0.9, 0.2, 0.2, 1]}]},
  {"name": "Cylinder", "position": [-3, 2, -14], "components": [
    {"type": "Primitive", "shape": "cylinder", "size": [2, 4, 2], "segments": 24, "color": [0.2, 0.7, 0.3, 1]}]},
  {"name": "Cone", "position": [2, 2, -12], "components": [
    {"type": "Primitive", "shape": "cone", "size": [3, 4, 3], "color": [0.9, 0.8, 0.2, 1]}]},
  {"name": "Sphere", "position": [7, 2, -16], "components": [
    {"type": "Primitive", "shape": "sphere", "size": [3, 3, 3], "color": [0.3, 0.4, 0.9, 1]}]},
  {"name": "Plane", "position": [0, 0.1, -20], "components": [
    {"type": "Primitive", "shape": "plane", "size": [12, 1, 6], "color": [0.4, 0.4, 0.45, 1]}]},
  {"name": "Arm", "position": [4, 5, -6], "rotation": [0, -40, 20], "scale": [2, 0.5, 1], "components": [
    {"type": "Primitive", "shape": "box", "color": [0.8, 0.4, 0.9, 1]}], "children": [
      {"name": "Ring", "position": [0, 3, 0], "rotation": [70, 0, 0], "components": [
        {"type": "Primitive", "shape": "torus", "size": [3, 3, 3], "color": [1, 0.5, 0.1, 1]}]}]},
  {"name": "Glass", "position": [-2, 3, -18], "components": [
    {"type": "Primitive", "shape": "sphere", "size": [4, 4, 4], "color": [0.6, 0.9, 1, 0.45]}]},
  {"name": "Far", "position": [20, 8, 80], "components": [
    {"type": "Primitive", "shape": "cylinder", "size": [4, 16, 4], "color": [0.9, 0.9, 0.9, 1]}]}]}})";

struct LoadedPicture {
  SDL_Surface* s = nullptr;
  explicit LoadedPicture(const fs::path& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~LoadedPicture() { SDL_FreeSurface(s); }
  LoadedPicture(const LoadedPicture&) = delete;
  LoadedPicture& operator=(const LoadedPicture&) = delete;
  const Uint8* at(int x, int y) const {
    return static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t(y) * s->pitch + std::ptrdiff_t(x) * 4;
  }
};

// It opens a window on the test display, so its name takes the display's turn (tests/CMakeLists.txt).
class ReferenceScreenshotTest : public UiTest {
 protected:
  ReferenceScreenshotTest() {
    register_render_components(registry);
    register_physics_components(registry);
  }
};

TEST_F(ReferenceScreenshotTest, TheFixedSceneLooksAsItDidWhenEachObjectWasItsOwnDrawCall) {
  std::string error;
  WindowOptions o;
  o.vsync = false;
  GlWindow window = open_gl_window(engine(), input, o, &error);
  if (!window.surface) GTEST_SKIP() << "no display: " << error;
  build(kScene);
  frame();
  const fs::path shot = fs::temp_directory_path() / ("rc_reference_" + std::to_string(::getpid()) + ".png");
  window.renderer->request_screenshot(shot.string());
  frame();

  const LoadedPicture now(shot), ref(fs::path(RC_SOURCE_DIR) / "tests/platform/render/pictures/fixed_scene.png");
  ASSERT_NE(now.s, nullptr);
  ASSERT_NE(ref.s, nullptr);
  ASSERT_EQ(now.s->w, ref.s->w);
  ASSERT_EQ(now.s->h, ref.s->h);
  long long total = 0, far_off = 0;
  for (int y = 0; y < ref.s->h; ++y)
    for (int x = 0; x < ref.s->w; ++x) {
      const Uint8* a = now.at(x, y);
      const Uint8* b = ref.at(x, y);
      const int d = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
      total += d;
      far_off += d > 32;
    }
  const double pixels = double(ref.s->w) * ref.s->h;
  // Rounding moves a shade by a step or two; an edge may land a pixel over.
  EXPECT_LT(double(total) / pixels, 1.0) << "mean difference per pixel";
  EXPECT_LT(double(far_off) / pixels, 0.003) << "share of pixels clearly different";
  fs::remove(shot);
}

}  // namespace
}  // namespace rc::test
