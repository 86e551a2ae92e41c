#pragma once
// The opaque primitives of static subtrees (GameObject::set_static), merged into one mesh in
// world coordinates and drawn by cells of the ground: a cell out of view costs one box test, and
// nothing of them is walked or gathered per frame; the indices of what is drawn go to GL in one
// draw call.
//
// Each cell is kept at a few levels of detail, each letting every round shape's outline depart
// three times as far from the circle as the level before, so each shape keeps the segments its
// own size needs there (a thin trunk few, the wide crown on it many), down to three. A cell far
// enough away is drawn at the coarsest level whose outlines all stay within a pixel of the circle,
// judged from the cell's nearest point. That is twice what a shape drawn on its own may depart:
// scenery comes in thousands, and a pixel on a far tree's edge does not show.
//
// The batches are rebuilt when the engine's count of static changes moves (objects made, freed,
// activated or enabled in static subtrees) and when a batched object was moved or a batched
// primitive changed anyway, which is checked every frame against a copy of what was built
// (position, rotation, scale, shape, size, colour, segments), so a static object that moves is
// drawn where it is, not where it was. That check reads the scene only, as the renderer's walk
// does: it runs on a second worker from the frame's start and is settled before the batches are
// drawn (a change found then rebuilds them and picks again at once).
//
// Each frame the round shapes of the nearest cells in view are drawn into a small occlusion
// buffer (a section through each, inside what GL draws), and a cell or a primitive in it that lies
// wholly behind them, or wholly under the terrain drawn in the frame, is not drawn: the picture is
// the same, with much less for GL to throw away.
// That pass needs no GL: it runs on a worker thread of its own, started with the camera's view and
// waited for when the batches are drawn, while the frame's other GL calls are made meanwhile.
//
// A static subtree holding a camera, a light, a terrain or a see-through primitive is not
// batched: it is drawn as any other object.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/render/cull/frame_worker.hpp"
#include "platform/render/cull/ground_occlusion.hpp"
#include "platform/render/cull/occlusion_buffer.hpp"
#include "platform/render/cull/view_math.hpp"
#include "platform/render/gl/gl_mesh.hpp"
#include "platform/render/gl/index_stream.hpp"
#include "platform/render/gl/instance_buffer.hpp"

namespace rc {

class Primitive;

// Round shapes far away keep at least this many segments, and their outline stays within this
// many pixels of the full one (the scene renderer's rule for shapes drawn on their own too).
inline constexpr int kMinDistantSegments = 4;
inline constexpr float kOutlineTolerance = 0.5f;
inline constexpr float kBatchedOutlineTolerance = 1.0f;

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
  void start_draw(const mat4& view_proj, vec3 eye, float pixels_per_unit, glm::ivec2 viewport);
  // Waits for the pick (and the check: a change found rebuilds the batches and picks again here)
  // and draws it with the lit program in use; `identity` is an instance of identity matrix and
  // white tint in `instances`. Answers the draw calls made.
  int finish_draw(const InstanceBuffer& instances, std::size_t identity);
  // Whether a pick was started and not yet finished.
  bool picking() const { return worker_ && worker_->running(); }
  // Primitives in the batches, and how often they were built (for tests and measuring).
  std::size_t primitives() const { return primitives_; }
  long long builds() const { return builds_; }
  // Of the last finished frame: the primitives in cells in view, those of them drawn, and the
  // occlusion pass's time in microseconds.
  std::size_t primitives_in_view() const { return in_view_; }
  std::size_t primitives_drawn() const { return drawn_; }
  double occlusion_us() const { return occlusion_us_; }
  // How long the frame waited for the pass and the moved-object check when it came to draw the
  // batches, in microseconds.
  double wait_us() const { return wait_us_; }

  static constexpr float kCellSize = 48.0f;
  static constexpr int kMaxLevels = 8;

 private:
  // One level of detail of a cell: its triangles, the flat ones facing straight down first and
  // those facing straight up last, so either run can be left out; each run holds its members in
  // turn.
  struct Level {
    // Down-facing faces are all seen from behind from above the highest of them, up-facing
    // ones from below the lowest: the rasteriser would drop them anyway.
    float down_top = 0.0f, up_bottom = 0.0f;
    // The largest round radius / segments² of the primitives this level makes coarser: it keeps
    // every outline within tolerance from this times the pixels per unit away on.
    float reach = 0.0f;
    // Where each member's triangles start in the down, middle and up runs (members + 1 entries
    // from here in starts_, the last the runs' ends).
    std::uint32_t starts = 0;
  };
  struct Starts {
    std::uint32_t down, rest, up;
    int segments;  // of the member at this level (0: not round)
    // A face of it is left out, pressed against another member of the cell: a ray may enter it
    // there through that member only, which hides it only when that one is wholly drawn.
    bool open;
  };
  // A primitive of a cell: its box, and whether it is a cylinder or a cone, whose section hides.
  struct Member {
    vec3 centre;
    vec3 axis[3];  // half axes of its box; axis[1] runs from the centre to its top
    float top;     // its top's radius as a share of its bottom's (cylinder 1, cone 0; < 0: hides nothing)
  };
  struct Cell {
    vec3 lo, hi;
    std::uint32_t first_member = 0, members = 0;
    int levels = 0;
    Level level[kMaxLevels];
  };
  struct WatchedObject {
    const GameObject* object;
    bool world;  // a batched subtree's top: its world pose, which a parent may change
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
  struct VisibleCell {
    float distance2;
    std::uint32_t cell;
    int level;
    bool down, up;  // whether its down- and up-facing runs are drawn
  };
  bool unchanged() const;
  // Waits for the check and rebuilds the batches if it found a change.
  void check();
  void rebuild(const Engine& engine);
  // A frame's pick, on the worker: it reads the batches and view_ and writes only visible_,
  // shown_, staging_, occlusion_, the ground's frame state and the frame's figures.
  void pick();
  struct Planes {
    vec4 near, far;  // inside positive, in world units
  };
  void add_occluder(const Member& m, const Starts& at, bool cell_clear, vec3 eye, const Planes& planes);
  void gather_cell(const VisibleCell& v, vec3 eye, const Planes& planes);
  bool hidden(const Member& m) const;

  const Engine* engine_ = nullptr;
  std::optional<std::uint64_t> changes_;
  std::vector<const GameObject*> roots_;  // sorted
  std::vector<WatchedObject> objects_;
  std::vector<WatchedPrimitive> primitives_watched_;
  std::vector<Cell> cells_;
  GlMesh mesh_;
  std::size_t primitives_ = 0;
  long long builds_ = 0;
  bool warned_ = false;
  std::vector<Member> members_;
  std::vector<Starts> starts_;
  // The view the worker picks for, set before it starts.
  struct View {
    mat4 view_proj;
    vec3 eye;
    float pixels_per_unit;
    glm::ivec2 viewport;
  };
  View view_{};
  long long picked_build_ = 0;  // the build a pick was started for
  // Kept between frames, so a frame asks the heap for nothing.
  std::vector<VisibleCell> visible_;
  std::vector<std::uint32_t> indices_;  // the mesh's, to pick from
  std::vector<std::uint32_t> staging_;  // this frame's picked
  std::vector<std::uint32_t> shown_;    // of the cell being picked, the members not hidden so far
  IndexStream stream_;
  OcclusionBuffer occlusion_;
  GroundOcclusion ground_;
  bool ground_seen_ = false;  // of this frame's pick: whether ground_ judges
  std::size_t in_view_ = 0, drawn_ = 0;
  double occlusion_us_ = 0.0, wait_us_ = 0.0;
  // The check's finding, written by its worker, read after settling.
  bool moved_ = false, settled_ = true, regrouped_ = false;
  std::vector<const GameObject*> roots_before_;
  // Made with the first batches; last, so they stop before anything they read goes.
  std::unique_ptr<FrameWorker> checker_, worker_;
};

}  // namespace rc
