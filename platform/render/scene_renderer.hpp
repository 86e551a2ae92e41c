#pragma once
// Draws the 3D scene: for each enabled Camera, lowest depth first, the sky, the terrain and the
// Primitive components, lit by one directional light and faded into fog. Needs a current GL
// context.
//
// Drawing is batched so that a frame costs a few draw calls whatever the number of objects:
// every frame the scene walk gathers each primitive's world matrix and tint; per camera the ones
// in view (by bounding sphere) are grouped by mesh into one instance buffer, and each mesh is
// drawn once, instanced. A round shape far away is drawn with a mesh of fewer segments while
// its outline stays within half a pixel of the full one. Opaque primitives of static subtrees
// are not walked at all: they come from StaticBatches, picked on its worker thread while the
// other objects and the terrain go to GL (and to the rasteriser), and drawn after them, each
// shared mesh instanced. The camera's matrices, light and fog go into one uniform buffer. The terrain is drawn in the
// parts in view, each in the coarsest of its forms whose surface stays within a pixel of the full one from where the
// camera is, neighbouring parts of one form in one draw; see-through primitives are drawn one by one in scene order
// after the sky.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/render/cull/view_math.hpp"
#include "platform/render/gl/gl_mesh.hpp"
#include "platform/render/gl/gl_program.hpp"
#include "platform/render/gl/instance_buffer.hpp"
#include "platform/render/static_batches.hpp"
#include "platform/window/letterbox.hpp"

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
  static std::unique_ptr<SceneRenderer> create(std::string* error, const ProgramCache* programs = nullptr);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws every enabled camera into the viewport; answers how many drew.
  int draw(const Engine& engine, const Viewport& vp);
  // Draw calls of the last frame, for measuring.
  int draw_calls() const { return draw_calls_; }
  const StaticBatches& statics() const { return statics_; }

 private:
  struct Item {
    const GlMesh* mesh;
    int mesh_id;  // index into meshes_, or -1 for a terrain
    int shape;    // shape index, for a coarser mesh of a round shape far away
    int segments;
    float round_radius;  // world radius of the round outline the segments follow
    Instance instance;
    vec4 bounds;  // world centre and radius of a sphere around the primitive
  };
  struct Frame {
    std::vector<const Camera*> cameras;
    std::vector<Item> items;
    const Light* light = nullptr;
    const Terrain* ground = nullptr;  // the first terrain drawn
    mat4 ground_model{1.0f};
  };
  // An object's world position, rotation and scale, found once on the way down the tree.
  struct Pose {
    vec3 position;
    quat rotation;
    vec3 scale;
  };
  void collect(const GameObject& obj, const Pose* parent, Frame& f);
  // How many shapes and terrains `obj` and its children hold, shown or not.
  std::size_t prepare_meshes(const GameObject& obj);
  void draw_camera(const Camera& cam, const Frame& f, const Viewport& vp);
  void draw_sky(const Camera& cam, const mat4& view_proj, vec3 eye);
  void gather_visible(const Frame& f, const mat4& view_proj, vec3 eye, float pixels_per_unit);
  int distant_mesh(const Item& it, vec3 eye, float pixels_per_unit);
  void draw_terrains(const Frame& f, const mat4& view_proj, vec3 eye, float pixels_per_unit);
  int shape_mesh(int shape, int segments);
  const GlMesh& terrain_mesh(const Terrain& t);

  GlProgram lit_, sky_;
  GLuint frame_ubo_ = 0;
  GLint u_sky_inv_ = -1, u_sky_eye_ = -1, u_sky_top_ = -1, u_sky_horizon_ = -1;
  GLuint sky_vao_ = 0;
  // Shape meshes, made on first use; mesh_ids_ maps a shape and segment count to one (+1).
  std::vector<std::unique_ptr<GlMesh>> meshes_;
  std::vector<int> mesh_ids_;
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
  std::size_t loads_seen_ = 0;
  InstanceBuffer instances_;
  StaticBatches statics_;
  std::vector<Instance> staged_;             // this camera's instances: opaque by mesh, terrains, see-through
  std::vector<std::pair<int, int>> opaque_;  // items in view, each with the mesh it is drawn with
  std::vector<int> blended_, terrain_;       // items in view
  std::vector<std::size_t> group_start_;     // first staged instance of each mesh's group
  struct TerrainRange {
    std::uint32_t first, count;
  };
  std::vector<TerrainRange> visible_;  // terrain parts in view, each in the form it is drawn in
};

}  // namespace rc
