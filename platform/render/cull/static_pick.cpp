// Sections, in order (the design is in static_pick.hpp):
//   taking the pieces  set: cells, ground boxes, room for a frame
//   a frame's pick     pick, form_for, add_occluder, hidden, gather_cell
#include "platform/render/cull/static_pick.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <limits>
#include <numbers>
#include <span>
#include <utility>

namespace rc {

namespace {

vec3 centre_of(const StaticPick::Piece& p) { return vec3(p.instance.model[3]); }

// The square of the ground of this size a piece's centre lies in, as one sortable key.
std::int64_t square_key(vec3 centre, float size) {
  const auto x = std::int64_t(std::floor(centre.x / size)), z = std::int64_t(std::floor(centre.z / size));
  return (x << 32) ^ (z & 0xffffffff);
}
std::int64_t cell_key(vec3 centre) { return square_key(centre, StaticPick::kCellSize); }
std::int64_t block_key(vec3 centre) { return square_key(centre, StaticPick::kCellSize * StaticPick::kBlockCells); }

// atan2 to within 2e-4 radians, a few times cheaper than std::atan2: it only picks the
// corner of a polygon facing a direction, where any corner would still cover soundly.
float quick_atan2(float y, float x) {
  const float ax = std::abs(x), ay = std::abs(y), a = std::min(ax, ay) / std::max(ax, ay), s = a * a;
  float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
  if (ay > ax) r = 0.5f * std::numbers::pi_v<float> - r;
  if (x < 0.0f) r = std::numbers::pi_v<float> - r;
  return y < 0.0f ? -r : r;
}

}  // namespace

void StaticPick::set(std::vector<Piece> pieces, std::vector<Family> families, std::vector<Form> forms,
                     std::size_t meshes) {
  families_ = std::move(families);
  forms_ = std::move(forms);
  corners_.clear();
  corners_from_.clear();
  for (const Form& f : forms_) {
    corners_from_.push_back(std::uint32_t(corners_.size()));
    for (int k = 0; k < f.segments; ++k) {
      const float a = 2.0f * std::numbers::pi_v<float> * float(k) / float(f.segments);
      corners_.push_back({std::cos(a), std::sin(a)});
    }
  }
  // By block, then by cell in it: each block's cells follow each other.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    const vec3 ca = centre_of(a), cb = centre_of(b);
    return std::pair(block_key(ca), cell_key(ca)) < std::pair(block_key(cb), cell_key(cb));
  });
  pieces_ = std::move(pieces);
  cells_.clear();
  blocks_.clear();
  std::size_t largest = 0;
  for (std::uint32_t i = 0; i < pieces_.size(); ++i) {
    const vec3 centre = centre_of(pieces_[i]), reach(pieces_[i].radius);
    if (cells_.empty() || cell_key(centre) != cell_key(centre_of(pieces_[cells_.back().first]))) {
      cells_.push_back({vec3(std::numeric_limits<float>::max()), vec3(-std::numeric_limits<float>::max()), i, 0});
    }
    Cell& c = cells_.back();
    c.lo = glm::min(c.lo, centre - reach);
    c.hi = glm::max(c.hi, centre + reach);
    largest = std::max(largest, std::size_t(++c.count));
  }
  for (std::uint32_t i = 0; i < cells_.size(); ++i) {
    const Cell& c = cells_[i];
    if (blocks_.empty() ||
        block_key(centre_of(pieces_[c.first])) != block_key(centre_of(pieces_[cells_[blocks_.back().first].first])))
      blocks_.push_back({c.lo, c.hi, i, 0});
    Cell& b = blocks_.back();
    b.lo = glm::min(b.lo, c.lo);
    b.hi = glm::max(b.hi, c.hi);
    ++b.count;
  }
  std::vector<GroundOcclusion::Box> boxes;
  boxes.reserve(pieces_.size());
  for (const Piece& p : pieces_) {
    const mat4& m = p.instance.model;
    boxes.push_back({centre_of(p), 0.5f * (glm::abs(vec3(m[0])) + glm::abs(vec3(m[1])) + glm::abs(vec3(m[2])))});
  }
  ground_.set_boxes(std::move(boxes));
  // Room for everything in view at once.
  visible_.clear();
  visible_.reserve(cells_.size());
  shown_.clear();
  shown_.reserve(largest);
  chosen_.clear();
  chosen_.reserve(pieces_.size());
  instances_.clear();
  instances_.reserve(pieces_.size());
  per_mesh_.assign(meshes, 0);
  runs_.clear();
  runs_.reserve(meshes);
  in_view_ = drawn_ = 0;
}

void StaticPick::set_ground(const Terrain* terrain, const mat4& model) { ground_.set_terrain(terrain, model); }

void StaticPick::pick(const View& view) {
  const mat4& view_proj = view.view_proj;
  const vec3 eye = view.eye;
  in_view_ = drawn_ = 0;
  visible_.clear();
  chosen_.clear();
  instances_.clear();
  runs_.clear();
  const float fog2 = view.fog_end * view.fog_end;
  const auto distance2 = [eye](const Cell& c) {
    const vec3 outside = glm::max(glm::max(c.lo - eye, eye - c.hi), vec3(0.0f));
    return glm::dot(outside, outside);
  };
  for (const Cell& b : blocks_) {
    if (distance2(b) >= fog2 || !box_in_view(view_proj, b.lo, b.hi)) continue;
    for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
      const Cell& c = cells_[i];
      const float d2 = distance2(c);
      if (d2 >= fog2 || !box_in_view(view_proj, c.lo, c.hi)) continue;
      in_view_ += c.count;
      visible_.push_back({d2, i});
    }
  }
  if (visible_.empty()) return;
  // Nearest first, so near trees hide far ones before those are shaded.
  std::sort(visible_.begin(), visible_.end(), [](const auto& a, const auto& b) { return a.distance2 < b.distance2; });
  occlusion_.clear(view_proj, view.viewport.x, view.viewport.y);
  // The near and far planes, scaled to give distances.
  Planes planes{glm::row(view_proj, 3) + glm::row(view_proj, 2), glm::row(view_proj, 3) - glm::row(view_proj, 2)};
  planes.near /= glm::length(vec3(planes.near));
  planes.far /= glm::length(vec3(planes.far));
  ground_seen_ = ground_.begin(eye, view_proj, view.pixels_per_unit);
  for (const VisibleCell& v : visible_)
    gather_cell(cells_[v.cell], std::sqrt(v.distance2), eye, view.pixels_per_unit, planes);
  drawn_ = chosen_.size();
  // By mesh, each run in the order chosen: counted, then placed with the starts moving up.
  std::fill(per_mesh_.begin(), per_mesh_.end(), 0);
  for (const Chosen& c : chosen_) ++per_mesh_[forms_[c.form].mesh];
  std::uint32_t at = 0;
  for (std::uint32_t m = 0; m < per_mesh_.size(); ++m) {
    if (per_mesh_[m]) runs_.push_back({m, at, per_mesh_[m]});
    at += std::exchange(per_mesh_[m], at);
  }
  instances_.resize(chosen_.size());
  for (const Chosen& c : chosen_) instances_[per_mesh_[forms_[c.form].mesh]++] = pieces_[c.piece].instance;
}

// The fewest segments whose outline stays within tolerance from `distance` away on: a polygon
// of n sides around a circle r pixels wide departs from it by about r π² / (2 n²).
std::uint32_t StaticPick::form_for(const Piece& p, float distance, float pixels_per_unit) const {
  const Family& f = families_[p.family];
  std::uint32_t at = f.first;
  if (f.count == 1 || distance <= 0.0f) return at;
  const float pixels = p.round_radius * pixels_per_unit / distance;
  const float needed = std::numbers::pi_v<float> * std::sqrt(pixels / (2.0f * kOutlineTolerance));
  while (at + 1 < f.first + f.count && float(forms_[at + 1].segments) >= needed) ++at;
  return at;
}

// A round piece covers with its section between the two corners of its polygon farthest out
// to either side as the eye sees it: a rectangle (cylinder) or a triangle (cone) through the
// polygon, so inside what GL draws, and as wide as the polygon's outline. One cut by the near or
// far plane is not all drawn: it covers nothing.
void StaticPick::add_occluder(const Piece& p, std::uint32_t form, vec3 eye, const Planes& planes) {
  const int segments = forms_[form].segments;
  if (p.top < 0.0f || segments < 3) return;
  const mat4& m = p.instance.model;
  const vec3 centre = centre_of(p), axis[3] = {0.5f * vec3(m[0]), 0.5f * vec3(m[1]), 0.5f * vec3(m[2])};
  const float reach = glm::length(axis[0] + axis[1] + axis[2]);
  if (glm::dot(planes.near, vec4(centre, 1.0f)) < reach || glm::dot(planes.far, vec4(centre, 1.0f)) < reach) return;
  // Across the view, in the shape's own round plane: the point cos a axis[0] + sin a axis[2]
  // lies farthest that way at the angle a of (u, v).
  const vec3 side = glm::cross(axis[1], eye - centre);
  const float u = glm::dot(side, axis[0]), v = glm::dot(side, axis[2]);
  if (!(u * u + v * v > 0.0f)) return;
  // The polygon's corners lie at whole sectors; the one nearest an angle lies farthest out that way.
  const float per_turn = float(segments) / (2.0f * std::numbers::pi_v<float>), angle = quick_atan2(v, u);
  const vec2* corners = corners_.data() + corners_from_[form];
  const auto corner = [&](float towards) {
    const int k = int(std::lround(towards * per_turn)) % segments;
    const vec2 cs = corners[k < 0 ? k + segments : k];
    return cs.x * axis[0] + cs.y * axis[2];
  };
  const vec3 right = corner(angle), left = corner(angle + std::numbers::pi_v<float>);
  const vec3 bottom = centre - axis[1], top = centre + axis[1];
  const vec3 quad[4] = {bottom + left, bottom + right, top + p.top * right, top + p.top * left};
  occlusion_.add(std::span(quad, p.top > 0.0f ? 4 : 3));
}

// A cylinder or a cone is judged by its own round outline, any other piece by its box.
StaticPick::Clipped StaticPick::clipped(const Piece& p) const {
  const mat4& m = p.instance.model;
  return {occlusion_.clip(centre_of(p)), occlusion_.clip_direction(0.5f * vec3(m[0])),
          occlusion_.clip_direction(0.5f * vec3(m[1])), occlusion_.clip_direction(0.5f * vec3(m[2]))};
}

bool StaticPick::hidden(const Piece& p, const Clipped& c) const {
  return p.top < 0.0f ? occlusion_.hidden(c.centre, c.x, c.y, c.z)
                      : occlusion_.hidden_round(c.centre, c.x, c.y, c.z, p.top);
}

// One cell: its pieces not hidden go to the frame's list. The pieces not hidden behind the
// nearer cells cover, and are judged again, so a near one hides a far one whichever comes first
// in the cell. A cover of one that is then hidden is no fault: the nearest cover of each sample
// belongs to a piece that sample shows, so that one is drawn. The cells come nearest first; the
// forms are judged from the cell's nearest point, `distance` away, as its pieces are close
// together and the cells' own edges should not show in them.
void StaticPick::gather_cell(const Cell& c, float distance, vec3 eye, float pixels_per_unit, const Planes& planes) {
  if (occlusion_.hidden(c.lo, c.hi)) return;
  shown_.clear();
  for (std::uint32_t k = c.first; k < c.first + c.count; ++k) {
    const Piece& p = pieces_[k];
    if (ground_seen_ && ground_.under(k)) continue;
    const Clipped clip = clipped(p);
    if (hidden(p, clip)) continue;
    const std::uint32_t form = form_for(p, distance, pixels_per_unit);
    add_occluder(p, form, eye, planes);
    shown_.push_back({{k, form}, clip});
  }
  for (const Shown& s : shown_)
    if (!hidden(pieces_[s.chosen.piece], s.clipped)) chosen_.push_back(s.chosen);
}

}  // namespace rc
