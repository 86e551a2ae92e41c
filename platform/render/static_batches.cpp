// Sections, in order (the design is in static_batches.hpp):
//   shapes and levels of detail  is_round, segments_for, batchable, the level faces
//   keeping up with the scene    update, settle, check, unchanged
//   building the batches         rebuild: cells, members, levels, one mesh
//   drawing                      start_draw, finish_draw
//   the pick, on the worker      pick, add_occluder, hidden, gather_cell
#include "platform/render/static_batches.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/matrix_access.hpp>
#include <limits>
#include <map>
#include <numbers>
#include <span>
#include <string_view>

#include "platform/physics/terrain.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/primitive.hpp"

namespace rc {

namespace {

bool is_round(std::string_view shape) {
  return shape == "cylinder" || shape == "cone" || shape == "sphere" || shape == "torus";
}

// The segments a round shape of this outline radius needs for its outline to depart from the
// circle by at most `reach` times the distance's share of a pixel (r π² / 2n² grows as r / n²),
// never more than its own and never fewer than three, the fewest a round outline can have.
int segments_for(float round_radius, int full, float reach) {
  if (reach <= 0.0f) return full;
  return std::clamp(int(std::ceil(std::sqrt(round_radius / reach))), 3, full);
}

// Each level of a cell allows its outlines twice the departure of the one before, so each round
// shape loses about a third of its segments from one to the next, and each shape of the cell
// for itself: a thin trunk drops to few segments while the wide crown beside it keeps many.
constexpr float kLevelStep = 3.0f;
constexpr int kLevelSteps = 12;  // enough for 128 segments to come down to three

struct BatchPose {
  vec3 position;
  quat rotation;
  vec3 scale;
};

struct BatchItem {
  const Primitive* primitive;
  bool round;
  mat4 model;
  vec3 centre;
  float radius;        // of a sphere around the primitive
  float round_radius;  // world radius of the round outline the segments follow
};

// Whether every drawable in the subtree can go into a batch: opaque primitives only.
bool batchable(const GameObject& o) {
  if (!o.active_self()) return true;
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (const auto* p = dynamic_cast<const Primitive*>(c.get())) {
      if (p->color.a > 0.0f && p->color.a < 1.0f) return false;
    } else if (dynamic_cast<const Camera*>(c.get()) || dynamic_cast<const Light*>(c.get()) ||
               dynamic_cast<const Terrain*>(c.get())) {
      return false;
    }
  }
  return std::all_of(o.children().begin(), o.children().end(), [](const auto& ch) { return batchable(*ch); });
}

// A member's shape at one level of detail and its vertices in the world.
struct PlacedShape {
  const MeshData* shape = nullptr;
  std::vector<vec3> world;
  std::size_t faces_first = 0, faces_end = 0;  // its level faces
};

// Of a triangle in the world: > 0 facing straight up, < 0 straight down, 0 neither. Its
// winding says which side the rasteriser treats as its front.
float level_facing(vec3 a, vec3 b, vec3 c) { return a.y == b.y && a.y == c.y ? glm::cross(b - a, c - a).y : 0.0f; }

// The shapes that enclose their inside: a face lying against one from outside is never seen.
bool closed_solid(std::string_view shape) { return shape == "box" || shape == "cylinder" || shape == "cone"; }

// A member's triangles lying level at one height and facing one way (a round shape's cap, a
// box's top), by the convex outline they fill.
struct LevelFace {
  std::size_t member;
  float y;
  bool up;
  bool closed;
  std::vector<vec2> outline;  // counter-clockwise in x and z
  vec2 lo, hi;
  bool hidden = false;
};

float cross2(vec2 o, vec2 a, vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

void add_level_faces(PlacedShape& p, std::size_t member, bool closed, std::vector<LevelFace>& faces) {
  const std::size_t first = faces.size();
  const std::vector<std::uint32_t>& ix = p.shape->indices;
  for (std::size_t t = 0; t + 2 < ix.size(); t += 3) {
    const vec3 a = p.world[ix[t]], b = p.world[ix[t + 1]], c = p.world[ix[t + 2]];
    const float facing = level_facing(a, b, c);
    if (facing == 0.0f) continue;
    auto face = std::find_if(faces.begin() + std::ptrdiff_t(first), faces.end(),
                             [&](const LevelFace& f) { return f.y == a.y && f.up == (facing > 0.0f); });
    if (face == faces.end()) face = faces.insert(faces.end(), {member, a.y, facing > 0.0f, closed, {}, {}, {}});
    for (vec3 v : {a, b, c}) face->outline.push_back({v.x, v.z});
  }
  // Each outline to its convex hull (the faces are convex: caps and rectangles).
  for (auto f = faces.begin() + std::ptrdiff_t(first); f != faces.end(); ++f) {
    std::vector<vec2>& pts = f->outline;
    std::sort(pts.begin(), pts.end(), [](vec2 a, vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    f->lo = pts.front();
    f->hi = pts.front();
    for (vec2 v : pts) {
      f->lo = glm::min(f->lo, v);
      f->hi = glm::max(f->hi, v);
    }
    if (pts.size() < 3) continue;
    std::vector<vec2> hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); hull[k++] = pts[i++])
      while (k >= 2 && cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
    for (std::size_t i = pts.size() - 1, low = k + 1; i > 0; hull[k++] = pts[--i])
      while (k >= low && cross2(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.0f) --k;
    hull.resize(k - 1);
    pts = std::move(hull);
  }
  p.faces_first = first;
  p.faces_end = faces.size();
}

// A level face lying on the opposite face of another closed solid that spans it is inside that
// solid's body or turned away from the eye, wherever the eye is outside the solids (a trunk's top
// under its crown, a box's bottom on another's top): it is left out.
void hide_pressed_faces(std::vector<LevelFace>& faces, std::vector<std::size_t>& by_height) {
  // A tenth of a millimetre: closer than the depth buffer tells apart.
  constexpr float kPressed = 1e-4f;
  by_height.resize(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) by_height[i] = i;
  std::sort(by_height.begin(), by_height.end(), [&](std::size_t a, std::size_t b) { return faces[a].y < faces[b].y; });
  for (LevelFace& f : faces) {
    auto from = std::lower_bound(by_height.begin(), by_height.end(), f.y - kPressed,
                                 [&](std::size_t g, float y) { return faces[g].y < y; });
    for (auto at = from; at != by_height.end() && faces[*at].y <= f.y + kPressed; ++at) {
      const LevelFace& g = faces[*at];
      if (g.member == f.member || !g.closed || g.up == f.up || g.outline.size() < 3 ||
          glm::any(glm::lessThan(f.lo, g.lo - kPressed)) || glm::any(glm::greaterThan(f.hi, g.hi + kPressed)))
        continue;
      bool inside = true;
      for (std::size_t e = 0; e < g.outline.size() && inside; ++e) {
        const vec2 a = g.outline[e], b = g.outline[(e + 1) % g.outline.size()];
        const float span = glm::length(b - a);
        for (vec2 p : f.outline) inside = inside && cross2(a, b, p) >= -kPressed * span;
      }
      if (inside) {
        f.hidden = true;
        break;
      }
    }
  }
}

bool face_hidden(const std::vector<LevelFace>& faces, const PlacedShape& p, float y, bool up) {
  for (std::size_t f = p.faces_first; f < p.faces_end; ++f)
    if (faces[f].y == y && faces[f].up == up) return faces[f].hidden;
  return false;
}

}  // namespace

void StaticBatches::update(const Engine& engine) {
  settle();
  // The count first: after a change, the watched objects may be gone.
  if (engine_ != &engine || changes_ != engine.static_changes()) {
    rebuild(engine);
    return;
  }
  if (objects_.empty()) return;
  if (!checker_) checker_ = std::make_unique<FrameWorker>([this] { moved_ = !unchanged(); });
  settled_ = false;
  checker_->start();
}

bool StaticBatches::settle() {
  check();
  return std::exchange(regrouped_, false);
}

void StaticBatches::check() {
  if (settled_) return;
  settled_ = true;
  checker_->wait();
  if (!moved_) return;
  if (!warned_) {
    engine_->log().info("Static objects moved or changed after they were batched: their batch is rebuilt");
    warned_ = true;
  }
  roots_before_ = roots_;
  rebuild(*engine_);
  regrouped_ = regrouped_ || roots_ != roots_before_;
}

void StaticBatches::set_ground(const Terrain* terrain, const mat4& model) {
  if (worker_) worker_->wait();
  ground_.set_terrain(terrain, model);
}

bool StaticBatches::batched(const GameObject& o) const { return std::binary_search(roots_.begin(), roots_.end(), &o); }

bool StaticBatches::unchanged() const {
  // The objects and primitives lie all over memory: each is fetched a few ahead of its turn, so
  // the waits for them overlap.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (i + kAhead < objects_.size()) __builtin_prefetch(&objects_[i + kAhead].object->transform());
    const WatchedObject& w = objects_[i];
    const Transform& t = w.object->transform();
    if (w.world ? (t.position() != w.position || t.rotation() != w.rotation || t.lossy_scale() != w.scale)
                : (t.local_position != w.position || t.local_rotation != w.rotation || t.local_scale != w.scale))
      return false;
  }
  for (std::size_t i = 0; i < primitives_watched_.size(); ++i) {
    if (i + kAhead < primitives_watched_.size()) __builtin_prefetch(primitives_watched_[i + kAhead].primitive);
    const WatchedPrimitive& w = primitives_watched_[i];
    const Primitive& p = *w.primitive;
    if (p.shape != w.shape || p.size != w.size || p.color != w.color || p.segments != w.segments) return false;
  }
  return true;
}

void StaticBatches::rebuild(const Engine& engine) {
  // A pick or a check in flight reads what is rebuilt here.
  if (worker_) worker_->wait();
  if (checker_) checker_->wait();
  settled_ = true;
  engine_ = &engine;
  changes_ = engine.static_changes();
  ++builds_;
  roots_.clear();
  objects_.clear();
  primitives_watched_.clear();
  cells_.clear();
  members_.clear();
  starts_.clear();
  std::vector<BatchItem> items;

  // The same arithmetic as the renderer's scene walk, so a batched primitive lands where it
  // would have been drawn on its own.
  auto add = [&](auto& self, const GameObject& o, const BatchPose& pose, bool top) -> void {
    const Transform& t = o.transform();
    objects_.push_back(top ? WatchedObject{&o, true, t.position(), t.rotation(), t.lossy_scale()}
                           : WatchedObject{&o, false, t.local_position, t.local_rotation, t.local_scale});
    for (const auto& c : o.components()) {
      const auto* p = dynamic_cast<const Primitive*>(c.get());
      if (!p) continue;
      primitives_watched_.push_back({p, p->shape, p->size, p->color, p->segments});
      if (!c->enabled() || p->color.a <= 0.0f) continue;
      const mat4 model = model_matrix(pose.position, pose.rotation, pose.scale * p->size);
      // A shape fills at most the unit box about its centre.
      const float radius =
          0.5f * std::sqrt(glm::dot(vec3(model[0]), vec3(model[0])) + glm::dot(vec3(model[1]), vec3(model[1])) +
                           glm::dot(vec3(model[2]), vec3(model[2])));
      const float across = std::max(glm::length(vec3(model[0])), glm::length(vec3(model[2])));
      const float round_radius = 0.5f * (p->shape == "sphere" ? std::max(across, glm::length(vec3(model[1]))) : across);
      items.push_back({p, is_round(p->shape), model, pose.position, radius, round_radius});
    }
    for (const auto& ch : o.children()) {
      if (!ch->active_self()) continue;
      const Transform& ct = ch->transform();
      self(self, *ch,
           {pose.position + pose.rotation * (pose.scale * ct.local_position), pose.rotation * ct.local_rotation,
            pose.scale * ct.local_scale},
           false);
    }
  };
  auto walk = [&](auto& self, const GameObject& o, const BatchPose* parent) -> void {
    if (!o.active_self()) return;
    const Transform& t = o.transform();
    const BatchPose pose = parent ? BatchPose{parent->position + parent->rotation * (parent->scale * t.local_position),
                                              parent->rotation * t.local_rotation, parent->scale * t.local_scale}
                                  : BatchPose{t.local_position, t.local_rotation, t.local_scale};
    if (o.is_static()) {
      if (batchable(o)) {
        roots_.push_back(&o);
        add(add, o, pose, true);
      }
      return;
    }
    for (const auto& ch : o.children()) self(self, *ch, &pose);
  };
  engine.for_each_root([&](const GameObject& root) { walk(walk, root, nullptr); });
  std::sort(roots_.begin(), roots_.end());
  primitives_ = items.size();

  // Cells of the ground, each with its primitives at every level of detail that differs.
  std::map<std::pair<int, int>, std::vector<std::size_t>> by_cell;
  for (std::size_t i = 0; i < items.size(); ++i)
    by_cell[{int(std::floor(items[i].centre.x / kCellSize)), int(std::floor(items[i].centre.z / kCellSize))}].push_back(
        i);
  std::map<std::pair<std::string, int>, MeshData> shapes;
  std::vector<std::uint32_t> down, rest, up;
  std::vector<int> segments(items.size());  // of each primitive at the level being made
  std::vector<PlacedShape> placed;
  std::vector<LevelFace> faces;
  std::vector<std::size_t> by_height;
  std::vector<std::uint32_t> remap;
  constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  MeshData out;
  for (const auto& [key, members] : by_cell) {
    placed.resize(std::max(placed.size(), members.size()));
    Cell cell;
    cell.lo = vec3(std::numeric_limits<float>::max());
    cell.hi = vec3(-std::numeric_limits<float>::max());
    cell.first_member = std::uint32_t(members_.size());
    cell.members = std::uint32_t(members.size());
    for (std::size_t i : members) {
      const BatchItem& it = items[i];
      cell.lo = glm::min(cell.lo, it.centre - vec3(it.radius));
      cell.hi = glm::max(cell.hi, it.centre + vec3(it.radius));
      const bool cylinder = it.primitive->shape == "cylinder", cone = it.primitive->shape == "cone";
      members_.push_back({it.centre,
                          {0.5f * vec3(it.model[0]), 0.5f * vec3(it.model[1]), 0.5f * vec3(it.model[2])},
                          cylinder ? 1.0f
                          : cone   ? 0.0f
                                   : -1.0f});
    }
    // The first coarser level lets the round shape with the least room to spare lose a few segments.
    float spare = 0.0f;
    for (std::size_t i : members)
      if (items[i].round) {
        const float full = float(std::clamp(items[i].primitive->segments, 3, 128));
        spare = std::max(spare, items[i].round_radius / (full * full));
      }
    for (int step = 0, level = 0; step < kLevelSteps && level < kMaxLevels; ++step) {
      const float allowed = step == 0 ? 0.0f : spare * std::pow(kLevelStep, float(step));
      Level& l = cell.level[level];
      l.reach = 0.0f;
      bool coarser = false;
      for (std::size_t i : members) {
        const BatchItem& it = items[i];
        if (!it.round) continue;
        const int full = std::clamp(it.primitive->segments, 3, 128),
                  segs = segments_for(it.round_radius, full, allowed);
        if (segs != full) l.reach = std::max(l.reach, it.round_radius / float(segs * segs));
        coarser = coarser || segs != segments[i];
        segments[i] = segs;
      }
      if (step > 0 && !coarser) continue;
      down.clear();
      rest.clear();
      up.clear();
      l.down_top = -std::numeric_limits<float>::max();
      l.up_bottom = std::numeric_limits<float>::max();
      // Each member in the world first, so faces pressed against another's can be left out.
      faces.clear();
      for (std::size_t k = 0; k < members.size(); ++k) {
        const BatchItem& it = items[members[k]];
        const int segs = it.round ? segments[members[k]] : 0;
        auto found = shapes.find({it.primitive->shape, segs});
        if (found == shapes.end())
          found = shapes.emplace(std::pair{it.primitive->shape, segs}, make_shape(it.primitive->shape, segs)).first;
        placed[k].shape = &found->second;
        placed[k].world.clear();
        for (const Vertex& v : found->second.vertices)
          placed[k].world.push_back(vec3(it.model * vec4(v.position, 1.0f)));
        add_level_faces(placed[k], k, closed_solid(it.primitive->shape), faces);
      }
      hide_pressed_faces(faces, by_height);
      l.starts = std::uint32_t(starts_.size());
      for (std::size_t k = 0; k < members.size(); ++k) {
        const BatchItem& it = items[members[k]];
        starts_.push_back({std::uint32_t(down.size()), std::uint32_t(rest.size()), std::uint32_t(up.size()),
                           it.round ? segments[members[k]] : 0, false});
        const MeshData& shape = *placed[k].shape;
        const std::vector<vec3>& world = placed[k].world;
        const mat3 m(it.model);
        const vec3 squared(glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2]));
        // Only the vertices of triangles kept, each once.
        remap.assign(shape.vertices.size(), kNone);
        auto vertex = [&](std::uint32_t v) {
          if (remap[v] == kNone) {
            remap[v] = std::uint32_t(out.vertices.size());
            out.vertices.push_back({world[v],
                                    glm::normalize(m * (shape.vertices[v].normal / glm::max(squared, vec3(1e-30f)))),
                                    shape.vertices[v].color * it.primitive->color});
          }
          return remap[v];
        };
        for (std::size_t t = 0; t + 2 < shape.indices.size(); t += 3) {
          const std::uint32_t a = shape.indices[t], b = shape.indices[t + 1], c = shape.indices[t + 2];
          const float facing = level_facing(world[a], world[b], world[c]);
          if (facing != 0.0f && face_hidden(faces, placed[k], world[a].y, facing > 0.0f)) continue;
          std::vector<std::uint32_t>& run = facing < 0.0f ? down : facing > 0.0f ? up : rest;
          run.insert(run.end(), {vertex(a), vertex(b), vertex(c)});
          if (facing < 0.0f) l.down_top = std::max(l.down_top, world[a].y);
          if (facing > 0.0f) l.up_bottom = std::min(l.up_bottom, world[a].y);
        }
      }
      for (const LevelFace& f : faces)
        if (f.hidden) starts_[l.starts + f.member].open = true;
      starts_.push_back({std::uint32_t(down.size()), std::uint32_t(rest.size()), std::uint32_t(up.size()), 0, false});
      const auto first = std::uint32_t(out.indices.size()), downs = std::uint32_t(down.size());
      for (std::size_t k = l.starts; k < starts_.size(); ++k) {
        starts_[k].down += first;
        starts_[k].rest += first + downs;
        starts_[k].up += first + downs + std::uint32_t(rest.size());
      }
      for (const auto* run : {&down, &rest, &up}) out.indices.insert(out.indices.end(), run->begin(), run->end());
      cell.levels = ++level;
    }
    cells_.push_back(cell);
  }
  std::vector<GroundOcclusion::Box> boxes;
  boxes.reserve(members_.size());
  for (const Member& m : members_)
    boxes.push_back({m.centre, glm::abs(m.axis[0]) + glm::abs(m.axis[1]) + glm::abs(m.axis[2])});
  ground_.set_boxes(std::move(boxes));
  mesh_ = GlMesh(out);
  indices_ = std::move(out.indices);
  staging_.reserve(indices_.size());
  shown_.reserve(members_.size());
  visible_.reserve(cells_.size());
}

void StaticBatches::start_draw(const mat4& view_proj, vec3 eye, float pixels_per_unit, glm::ivec2 viewport) {
  if (worker_) worker_->wait();
  in_view_ = drawn_ = 0;
  occlusion_us_ = wait_us_ = 0.0;
  staging_.clear();
  view_ = {view_proj, eye, pixels_per_unit, viewport};
  picked_build_ = mesh_.empty() ? -1 : builds_;
  if (mesh_.empty()) return;
  if (!worker_) worker_ = std::make_unique<FrameWorker>([this] { pick(); });
  worker_->start();
}

int StaticBatches::finish_draw(const InstanceBuffer& instances, std::size_t identity) {
  const auto t0 = std::chrono::steady_clock::now();
  if (picking()) worker_->wait();
  check();
  wait_us_ = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  // The check found the batches picked from out of date: a pick of the new ones, here.
  if (builds_ != picked_build_ && !mesh_.empty()) {
    in_view_ = drawn_ = 0;
    staging_.clear();
    pick();
  }
  if (staging_.empty()) return 0;
  mesh_.bind();
  stream_.upload(staging_);
  instances.bind_at(identity);
  IndexStream::draw(staging_.size(), 1);
  return 1;
}

void StaticBatches::pick() {
  const auto t0 = std::chrono::steady_clock::now();
  const mat4& view_proj = view_.view_proj;
  const vec3 eye = view_.eye;
  // A level keeps the outlines within tolerance from the distance at which its reach times the
  // pixels per unit makes the outline's departure, r π² / (2 n²), half a pixel.
  const float per_distance =
      2.0f * kBatchedOutlineTolerance / (std::numbers::pi_v<float> * std::numbers::pi_v<float> * view_.pixels_per_unit);
  visible_.clear();
  for (std::uint32_t i = 0; i < cells_.size(); ++i) {
    const Cell& c = cells_[i];
    if (!box_in_view(view_proj, c.lo, c.hi)) continue;
    const vec3 outside = glm::max(glm::max(c.lo - eye, eye - c.hi), vec3(0.0f));
    const float distance = glm::length(outside);
    int at = 0;
    while (at + 1 < c.levels && c.level[at + 1].reach <= distance * per_distance) ++at;
    const Level& l = c.level[at];
    // Clear of the planes by a millimetre: in the plane a face is edge-on and shows nothing.
    constexpr float kClear = 1e-3f;
    visible_.push_back(
        {glm::dot(outside, outside), i, at, !(eye.y > l.down_top + kClear), !(eye.y < l.up_bottom - kClear)});
    in_view_ += c.members;
  }
  if (!visible_.empty()) {
    // Nearest first, so near trees hide far ones before those are shaded.
    std::sort(visible_.begin(), visible_.end(), [](const auto& a, const auto& b) { return a.distance2 < b.distance2; });
    occlusion_.clear(view_proj, view_.viewport.x, view_.viewport.y);
    // The near and far planes, scaled to give distances.
    Planes planes{glm::row(view_proj, 3) + glm::row(view_proj, 2), glm::row(view_proj, 3) - glm::row(view_proj, 2)};
    planes.near /= glm::length(vec3(planes.near));
    planes.far /= glm::length(vec3(planes.far));
    ground_seen_ = ground_.begin(eye, view_proj, view_.pixels_per_unit);
    for (const VisibleCell& v : visible_) gather_cell(v, eye, planes);
  }
  occlusion_us_ = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// A round member covers with its section between the two corners of its polygon farthest out
// to either side as the eye sees it: a rectangle (cylinder) or a triangle (cone) through the
// polygon, so inside what GL draws, and as wide as the polygon's outline. One cut by the near or
// far plane is not all drawn: it covers nothing.
void StaticBatches::add_occluder(const Member& m, const Starts& at, bool cell_clear, vec3 eye, const Planes& planes) {
  const int segments = at.segments;
  if (m.top < 0.0f || segments < 3 || (at.open && !cell_clear)) return;
  const float reach = glm::length(m.axis[0] + m.axis[1] + m.axis[2]);
  if (glm::dot(planes.near, vec4(m.centre, 1.0f)) < reach || glm::dot(planes.far, vec4(m.centre, 1.0f)) < reach) return;
  // Across the view, in the shape's own round plane: the point cos a axis[0] + sin a axis[2]
  // lies farthest that way at the angle a of (u, v).
  const vec3 side = glm::cross(m.axis[1], eye - m.centre);
  const float u = glm::dot(side, m.axis[0]), v = glm::dot(side, m.axis[2]);
  if (!(u * u + v * v > 0.0f)) return;
  // The polygon's corners lie at whole sectors; the one nearest an angle lies farthest out that way.
  const float sector = 2.0f * std::numbers::pi_v<float> / float(segments), angle = std::atan2(v, u);
  const auto corner = [&](float towards) {
    const float a = std::round(towards / sector) * sector;
    return std::cos(a) * m.axis[0] + std::sin(a) * m.axis[2];
  };
  const vec3 right = corner(angle), left = corner(angle + std::numbers::pi_v<float>);
  const vec3 bottom = m.centre - m.axis[1], top = m.centre + m.axis[1];
  const vec3 quad[4] = {bottom + left, bottom + right, top + m.top * right, top + m.top * left};
  occlusion_.add(std::span(quad, m.top > 0.0f ? 4 : 3));
}

// A cylinder or a cone is judged by its own round outline, any other member by its box.
bool StaticBatches::hidden(const Member& m) const {
  const vec4 c = occlusion_.clip(m.centre), x = occlusion_.clip_direction(m.axis[0]),
             y = occlusion_.clip_direction(m.axis[1]), z = occlusion_.clip_direction(m.axis[2]);
  return m.top < 0.0f ? occlusion_.hidden(c, x, y, z) : occlusion_.hidden_round(c, x, y, z, m.top);
}

namespace {

// Whether the near plane cuts nothing of a box.
bool clear_of(vec4 near, vec3 lo, vec3 hi) {
  bool clear = true;
  for (int i = 0; i < 8; ++i)
    clear = clear && glm::dot(near, vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f)) > 0.0f;
  return clear;
}

}  // namespace

// One cell: the indices of its members not hidden go to the frame's list. The members not hidden
// behind the nearer cells cover, and are judged again, so a near one hides a far one whichever
// comes first in the cell. A cover of one that is then hidden is no fault: the nearest cover of
// each sample belongs to a member that sample shows, so that one is drawn. The cells come
// nearest first.
void StaticBatches::gather_cell(const VisibleCell& v, vec3 eye, const Planes& planes) {
  const Cell& c = cells_[v.cell];
  if (occlusion_.hidden(c.lo, c.hi)) return;
  const bool clear = clear_of(planes.near, c.lo, c.hi);
  const Starts* s = starts_.data() + c.level[v.level].starts;
  shown_.clear();
  for (std::uint32_t k = 0; k < c.members; ++k) {
    const Member& m = members_[c.first_member + k];
    if ((ground_seen_ && ground_.under(c.first_member + k)) || hidden(m)) continue;
    add_occluder(m, s[k], clear, eye, planes);
    shown_.push_back(k);
  }
  for (const std::uint32_t k : shown_) {
    if (hidden(members_[c.first_member + k])) continue;
    ++drawn_;
    const auto take = [&](std::uint32_t from, std::uint32_t to) {
      staging_.insert(staging_.end(), indices_.begin() + from, indices_.begin() + to);
    };
    if (v.down) take(s[k].down, s[k + 1].down);
    take(s[k].rest, s[k + 1].rest);
    if (v.up) take(s[k].up, s[k + 1].up);
  }
}

}  // namespace rc
