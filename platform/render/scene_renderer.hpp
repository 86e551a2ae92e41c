#pragma once
// Draws the 3D scene: for each enabled Camera, lowest depth first, the sky, the terrain and the
// Primitive components, lit by one directional light and faded into fog. Needs a current GL
// context.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/render/gl_mesh.hpp"
#include "platform/render/gl_program.hpp"
#include "platform/render/letterbox.hpp"
#include "platform/render/view_math.hpp"

namespace rc {

class Camera;
class Light;
class Primitive;
class Terrain;

class SceneRenderer {
 public:
  // Made only by its factory; the key lets the factory use make_unique.
  class Key {
    friend class SceneRenderer;
    Key() = default;
  };
  explicit SceneRenderer(Key);
  // Null with the reason in `error` when the shaders do not build.
  static std::unique_ptr<SceneRenderer> create(std::string* error);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws every enabled camera into the viewport; answers how many drew.
  int draw(const Engine& engine, const Viewport& vp);
  // Draw calls of the last frame, for measuring.
  int draw_calls() const { return draw_calls_; }

 private:
  struct Item {
    const GlMesh* mesh;
    mat4 model;
    vec4 tint;
  };
  struct Frame {
    std::vector<const Camera*> cameras;
    std::vector<Item> items;
    const Light* light = nullptr;
  };
  void collect(const GameObject& obj, Frame& f);
  void draw_camera(const Camera& cam, const Frame& f, const Viewport& vp);
  void draw_sky(const Camera& cam, const mat4& view_proj, vec3 eye);
  void draw_items(const Frame& f, const mat4& view_proj, vec3 eye, bool blended);
  const GlMesh& shape_mesh(const std::string& shape, int segments);
  const GlMesh& terrain_mesh(const Terrain& t);

  GlProgram lit_, sky_;
  GLint u_mvp_ = -1, u_model_ = -1, u_normal_ = -1, u_tint_ = -1, u_eye_ = -1, u_light_dir_ = -1, u_light_color_ = -1,
        u_ambient_ = -1, u_fog_color_ = -1, u_fog_range_ = -1;
  GLint u_sky_inv_ = -1, u_sky_eye_ = -1, u_sky_top_ = -1, u_sky_horizon_ = -1;
  GLuint sky_vao_ = 0;
  std::map<std::pair<std::string, int>, GlMesh> shapes_;
  // Terrain meshes by component, with what they were built from so a new terrain that reuses
  // an address is rebuilt; entries not drawn in a frame are dropped.
  struct TerrainMesh {
    int samples = 0;
    vec2 extent{0.0f};
    float min = 0.0f, max = 0.0f;
    bool seen = false;
    GlMesh mesh;
  };
  std::map<const Terrain*, TerrainMesh> terrains_;
  int draw_calls_ = 0;
  // Kept between frames so a frame allocates nothing once the scene is drawn.
  Frame frame_;
  std::vector<std::pair<float, const MeshPart*>> visible_;  // parts in view, by squared distance
};

}  // namespace rc
