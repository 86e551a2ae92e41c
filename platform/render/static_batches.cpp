// Sections, in order (the design is in static_batches.hpp):
//   shapes and forms          is_round, batchable, the forms' segments, mesh, family
//   keeping up with the scene  update, settle, check, unchanged
//   building the batches       rebuild: the walk, one piece per primitive
//   drawing                    start_draw, finish_draw
#include "platform/render/static_batches.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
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

struct BatchPose {
  vec3 position;
  quat rotation;
  vec3 scale;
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

// The segment counts a round shape is drawn with, below its own: each about a sixth fewer than
// the one before, so the one picked far away has at most a fifth more than its outline needs,
// and a shape comes in a few forms whatever its segments.
constexpr int kFormSegments[] = {112, 96, 80, 64, 56, 48, 40, 32, 28, 24, 20, 16, 14, 12, 10, 8, 7, 6, 5, 4, 3};

}  // namespace

std::uint32_t StaticBatches::mesh(const std::string& shape, int segments) {
  const auto [at, made] = mesh_ids_.try_emplace({shape, segments}, std::uint32_t(meshes_.size()));
  if (made) meshes_.emplace_back(make_shape(shape, segments));
  return at->second;
}

std::uint32_t StaticBatches::family(const std::string& shape, int segments, std::vector<StaticPick::Family>& families,
                                    std::vector<StaticPick::Form>& forms) {
  const auto [at, made] = family_ids_.try_emplace({shape, segments}, std::uint32_t(families.size()));
  if (!made) return at->second;
  const auto first = std::uint32_t(forms.size());
  forms.push_back({segments, mesh(shape, segments)});
  for (const int s : kFormSegments)
    if (s < segments) forms.push_back({s, mesh(shape, s)});
  families.push_back({first, std::uint32_t(forms.size()) - first});
  return at->second;
}

void StaticBatches::update(const Engine& engine) {
  settle();
  // The count first: after a change, the watched objects may be gone.
  if (engine_ != &engine || changes_ != engine.static_changes()) {
    rebuild(engine);
    return;
  }
  if (tops_.empty()) return;
  if (!checker_)
    checker_ = std::make_unique<FrameWorker>([this] {
      const auto t0 = std::chrono::steady_clock::now();
      moved_ = !unchanged();
      check_us_ = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    });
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
  pick_.set_ground(terrain, model);
}

bool StaticBatches::batched(const GameObject& o) const { return std::binary_search(roots_.begin(), roots_.end(), &o); }

bool StaticBatches::unchanged() {
  for (const WatchedObject& w : tops_) {
    const Transform& t = w.object->transform();
    if (t.position() != w.position || t.rotation() != w.rotation || t.lossy_scale() != w.scale) return false;
  }
  // The objects and primitives lie all over memory: each is fetched a few ahead of its turn, so
  // the waits for them overlap.
  constexpr std::size_t kAhead = 16;
  const auto objects_unchanged = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (i + kAhead < to) __builtin_prefetch(&objects_[i + kAhead].object->transform());
      const WatchedObject& w = objects_[i];
      const Transform& t = w.object->transform();
      if (t.local_position != w.position || t.local_rotation != w.rotation || t.local_scale != w.scale) return false;
    }
    return true;
  };
  const auto primitives_unchanged = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (i + kAhead < to) __builtin_prefetch(primitives_watched_[i + kAhead].primitive);
      const WatchedPrimitive& w = primitives_watched_[i];
      const Primitive& p = *w.primitive;
      if (p.shape != w.shape || p.size != w.size || p.color != w.color || p.segments != w.segments) return false;
    }
    return true;
  };
  // The objects, then the primitives, as one list taken in turn from where the last frame stopped.
  const std::size_t objects = objects_.size(), total = objects + primitives_watched_.size();
  const auto range_unchanged = [&](std::size_t from, std::size_t to) {
    return objects_unchanged(std::min(from, objects), std::min(to, objects)) &&
           primitives_unchanged(std::max(from, objects) - objects, std::max(to, objects) - objects);
  };
  const std::size_t from = check_from_ < total ? check_from_ : 0, to = from + std::min(total, kCheckedPerFrame);
  check_from_ = to % std::max<std::size_t>(total, 1);
  return range_unchanged(from, std::min(to, total)) && range_unchanged(0, to > total ? to - total : 0);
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
  tops_.clear();
  objects_.clear();
  primitives_watched_.clear();
  check_from_ = 0;
  family_ids_.clear();
  std::vector<StaticPick::Piece> pieces;
  std::vector<StaticPick::Family> families;
  std::vector<StaticPick::Form> forms;

  // The same arithmetic as the renderer's scene walk, so a batched primitive lands where it
  // would have been drawn on its own.
  auto add = [&](auto& self, const GameObject& o, const BatchPose& pose, bool top) -> void {
    const Transform& t = o.transform();
    if (top)
      tops_.push_back({&o, t.position(), t.rotation(), t.lossy_scale()});
    else
      objects_.push_back({&o, t.local_position, t.local_rotation, t.local_scale});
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
      const bool round = is_round(p->shape);
      const std::uint32_t f = family(p->shape, round ? std::clamp(p->segments, 3, 128) : 0, families, forms);
      // An unknown shape has nothing to draw.
      if (meshes_[forms[families[f].first].mesh].empty()) continue;
      pieces.push_back({{model, p->color},
                        radius,
                        round ? round_radius : 0.0f,
                        p->shape == "cylinder" ? 1.0f
                        : p->shape == "cone"   ? 0.0f
                                               : -1.0f,
                        f});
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

  std::sort(roots_.begin(), roots_.end());
  pick_.set(std::move(pieces), std::move(families), std::move(forms), meshes_.size());
}

void StaticBatches::start_draw(const mat4& view_proj, vec3 eye, float pixels_per_unit, glm::ivec2 viewport,
                               float fog_end) {
  if (worker_) worker_->wait();
  occlusion_us_ = wait_us_ = 0.0;
  view_ = {view_proj, eye, pixels_per_unit, viewport, fog_end};
  picked_build_ = pick_.size() ? builds_ : -1;
  if (!pick_.size()) return;
  if (!worker_)
    worker_ = std::make_unique<FrameWorker>([this] {
      const auto t0 = std::chrono::steady_clock::now();
      pick_.pick(view_);
      occlusion_us_ = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    });
  worker_->start();
}

int StaticBatches::finish_draw() {
  const auto t0 = std::chrono::steady_clock::now();
  if (picking()) worker_->wait();
  check();
  wait_us_ = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  // The check found the batches picked from out of date: a pick of the new ones, here.
  if (builds_ != picked_build_ && pick_.size()) pick_.pick(view_);
  if (pick_.runs().empty()) return 0;
  instances_.upload(pick_.instances());
  for (const StaticPick::Run& r : pick_.runs()) {
    const GlMesh& m = meshes_[r.mesh];
    m.bind();
    instances_.bind_at(r.first);
    m.draw(GLsizei(r.count));
  }
  return int(pick_.runs().size());
}

}  // namespace rc
