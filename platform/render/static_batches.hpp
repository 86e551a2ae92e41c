#pragma once
// The opaque primitives of static subtrees (GameObject::set_static), drawn without walking them:
// one shared mesh per shape and form (its segments), and of each primitive only its instance
// data (model matrix and tint), so scenery costs memory by the primitive, not by the vertex.
// Each frame StaticPick works out on a worker thread which of them a camera sees and in which
// form (coarser far away), and each mesh in view is drawn once, instanced.
//
// The batches are rebuilt when the engine's count of static changes moves (objects made, freed,
// activated or enabled in static subtrees) and when a batched object was moved or a batched
// primitive changed anyway, which is checked every frame against a copy of what was built
// (position, rotation, scale, shape, size, colour, segments), so a static object that moves is
// drawn where it is, not where it was. That check reads the scene only, as the renderer's walk
// does: it runs on a second worker from the frame's start and is settled before the batches are
// drawn (a change found then rebuilds them and picks again at once). Each frame it takes every
// subtree's top and kCheckedPerFrame of the objects and primitives in them, in turn: a scenery
// of more than that shows a change within a few frames, at a frame's cost that stays small
// however large it grows (a static object is not meant to change at all).
//
// The pick needs no GL: it is started with the camera's view and waited for when the batches are
// drawn, while the frame's other GL calls are made meanwhile.
//
// A static subtree holding a camera, a light, a terrain or a see-through primitive is not
// batched: it is drawn as any other object.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/render/cull/frame_worker.hpp"
#include "platform/render/cull/static_pick.hpp"
#include "platform/render/gl/gl_mesh.hpp"
#include "platform/render/gl/instance_buffer.hpp"

namespace rc {

class Primitive;

class StaticBatches {
 public:
  StaticBatches() = default;
  StaticBatches(const StaticBatches&) = delete;
  StaticBatches& operator=(const StaticBatches&) = delete;

  // Brings the batches up to date with the engine's static subtrees: rebuilds them now when the
  // count of static changes moved, or starts the check for moved objects on its worker. The
  // scene is not changed until settle().
  void update(const Engine& engine);
  // Waits for the check and rebuilds the batches if it found a change (finish_draw does it too).
  // Answers whether the rebuild changed which subtrees are batched, so that what batched()
  // answered this frame was wrong and the frame should be drawn again.
  bool settle();
  // The terrain drawn this frame, or none: what lies wholly under it is not drawn.
  void set_ground(const Terrain* terrain, const mat4& model);
  // Whether this static object's subtree is drawn from the batches (and not walked).
  bool batched(const GameObject& o) const;
  // Starts picking what a camera sees of the batches, on the worker: the cells in view, nearest
  // first, and their primitives not hidden behind nearer ones. Each start is followed by a
  // finish_draw before the next start or update.
  // What lies wholly beyond `fog_end` is drawn in the fog's colour, so is left out.
  void start_draw(const mat4& view_proj, vec3 eye, float pixels_per_unit, glm::ivec2 viewport,
                  float fog_end = std::numeric_limits<float>::infinity());
  // Waits for the pick (and the check: a change found rebuilds the batches and picks again here)
  // and draws it with the lit program in use. Answers the draw calls made.
  int finish_draw();
  // Whether a pick was started and not yet finished.
  bool picking() const { return worker_ && worker_->running(); }
  // Primitives in the batches, and how often they were built (for tests and measuring).
  std::size_t primitives() const { return pick_.size(); }
  long long builds() const { return builds_; }
  // Of the last finished frame: the primitives in cells in view, those of them drawn, and the
  // occlusion pass's time in microseconds.
  std::size_t primitives_in_view() const { return pick_.in_view(); }
  std::size_t primitives_drawn() const { return pick_.drawn(); }
  double occlusion_us() const { return occlusion_us_; }
  // How long the frame waited for the pass and the moved-object check when it came to draw the
  // batches, in microseconds.
  double wait_us() const { return wait_us_; }
  // The moved-object check's time on its worker, in microseconds.
  double check_us() const { return check_us_; }

  // Objects and primitives of the batched subtrees checked each frame.
  static constexpr std::size_t kCheckedPerFrame = 16384;

 private:
  // Of a batched subtree's top its world pose (a parent may change it), of the rest the local one.
  struct WatchedObject {
    const GameObject* object;
    vec3 position;
    quat rotation;
    vec3 scale;
  };
  struct WatchedPrimitive {
    const Primitive* primitive;
    std::string shape;
    vec3 size;
    vec4 color;
    int segments;
  };
  // Whether the tops and the next kCheckedPerFrame of the rest are as built; on the worker.
  bool unchanged();
  // Waits for the check and rebuilds the batches if it found a change.
  void check();
  void rebuild(const Engine& engine);
  // The mesh of a shape in one form, made on first use and kept while the renderer lives.
  std::uint32_t mesh(const std::string& shape, int segments);
  // The forms of a shape at its full segments, added to `families` and `forms` on first use.
  std::uint32_t family(const std::string& shape, int segments, std::vector<StaticPick::Family>& families,
                       std::vector<StaticPick::Form>& forms);

  const Engine* engine_ = nullptr;
  std::optional<std::uint64_t> changes_;
  std::vector<const GameObject*> roots_;  // sorted
  std::vector<WatchedObject> tops_, objects_;
  std::vector<WatchedPrimitive> primitives_watched_;
  long long builds_ = 0;
  bool warned_ = false;
  std::vector<GlMesh> meshes_;
  std::map<std::pair<std::string, int>, std::uint32_t> mesh_ids_;
  // Of the batches being built: a family of forms for each shape and full segments.
  std::map<std::pair<std::string, int>, std::uint32_t> family_ids_;
  StaticPick pick_;
  InstanceBuffer instances_;
  // The view the worker picks for, set before it starts.
  StaticPick::View view_{};
  long long picked_build_ = 0;  // the build a pick was started for
  double occlusion_us_ = 0.0, wait_us_ = 0.0, check_us_ = 0.0;
  // The check's finding, written by its worker, read after settling.
  bool moved_ = false, settled_ = true, regrouped_ = false;
  std::size_t check_from_ = 0;  // where the next check of the objects and primitives begins
  std::vector<const GameObject*> roots_before_;
  // Made with the first batches; last, so they stop before anything they read goes.
  std::unique_ptr<FrameWorker> checker_, worker_;
};

}  // namespace rc
