/*
 * Measures how deep each box lies below the lowest ground over it, then tests that depth against
 * the eye of each frame. set_terrain() keeps its own copy of the heights and calls measure() when
 * the boxes or the terrain changed; begin() works out the margins for the view, and under()
 * compares them with the stored depth. The calls go in that order, and a box or view that fails a
 * test is simply not reported as hidden.
 */
#include "platform/render/cull/ground_occlusion.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/physics/terrain.hpp"

namespace rc {

// Drops the old measurement, so begin() answers false until set_terrain() has measured the new
// boxes.
void GroundOcclusion::set_boxes(std::vector<Box> boxes) {
  boxes_ = std::move(boxes);
  measured_ = false;
}

void GroundOcclusion::set_terrain(const Terrain* terrain, const mat4& model) {
  const vec3 scale(model[0].x, model[1].y, model[2].z);
  const bool upright = model[0].y == 0.0f && model[0].z == 0.0f && model[1].x == 0.0f && model[1].z == 0.0f &&
                       model[2].x == 0.0f && model[2].y == 0.0f && glm::all(glm::greaterThan(scale, vec3(0.0f)));
  if (boxes_.empty() || !terrain || !upright || terrain->samples() < 2) {
    terrain_ = nullptr;
    return;
  }
  const vec2 extent = terrain->extent();
  // The terrain is centred on the model's position: with extent 100, scale 2 and position 0, the
  // first sample lies at -100.
  const vec3 origin = vec3(model[3]) + scale * vec3(-0.5f * extent.x, 0.0f, -0.5f * extent.y);
  // Heights are compared by value, so a terrain edited in place is measured again.
  if (terrain == terrain_ && measured_ && origin == origin_ && scale == scale_ && terrain->heights() == heights_)
    return;
  terrain_ = terrain;
  heights_ = terrain->heights();
  samples_ = terrain->samples();
  origin_ = origin;
  scale_ = scale;
  extent_ = vec2(scale.x, scale.z) * extent;
  cell_ = extent_ / float(samples_ - 1);
  measure();
}

bool GroundOcclusion::ground_over(vec2 lo, vec2 hi, float& lowest, float& highest) const {
  // Rounds outwards to whole samples: with origin 0 and cell 2, a span from 3 to 5 takes samples 1
  // to 3, which lie at 2 to 6.
  const auto first = [&](float at, float o, float cell) { return int(std::floor((at - o) / cell)); };
  const auto last = [&](float at, float o, float cell) { return int(std::ceil((at - o) / cell)); };
  const int i0 = first(lo.x, origin_.x, cell_.x), i1 = last(hi.x, origin_.x, cell_.x);
  const int j0 = first(lo.y, origin_.z, cell_.y), j1 = last(hi.y, origin_.z, cell_.y);
  if (i0 < 0 || j0 < 0 || i1 > samples_ - 1 || j1 > samples_ - 1) return false;
  lowest = std::numeric_limits<float>::infinity();
  highest = -lowest;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const float h = heights_[std::size_t(j) * std::size_t(samples_) + std::size_t(i)];
      lowest = std::min(lowest, h);
      highest = std::max(highest, h);
    }
  // The surface between samples lies between those of its cell's corners.
  lowest = origin_.y + scale_.y * lowest;
  // The scale is above zero, as set_terrain() requires, so lowest and highest keep their order.
  highest = origin_.y + scale_.y * highest;
  return true;
}

void GroundOcclusion::measure() {
  depths_.resize(boxes_.size());
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    const vec3 lo = boxes_[i].centre - boxes_[i].half, hi = boxes_[i].centre + boxes_[i].half;
    Depth& d = depths_[i];
    // Minus infinity stays for a box that reaches past the terrain, and under() then answers
    // false.
    d = {-std::numeric_limits<float>::infinity(), 0.0f, 0.0f};
    if (ground_over({lo.x, lo.z}, {hi.x, hi.z}, d.lowest, d.highest)) d.below = d.lowest - hi.y;
  }
  measured_ = true;
}

bool GroundOcclusion::begin(vec3 eye, const mat4& view_proj, float pixels_per_unit) {
  seen_ = false;
  if (!terrain_ || !measured_ || !(pixels_per_unit > 0.0f)) return false;
  // The farthest corner of the near plane: what lies nearer the eye than that may be cut away.
  const mat4 to_world = glm::inverse(view_proj);
  float reach = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const vec4 c = to_world * vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, -1.0f, 1.0f);
    if (!(c.w != 0.0f)) return false;
    reach = std::max(reach, glm::length(vec3(c) / c.w - eye));
  }
  if (!std::isfinite(reach)) return false;
  float lowest = 0.0f, highest = 0.0f;
  if (!ground_over({eye.x - reach, eye.z - reach}, {eye.x + reach, eye.z + reach}, lowest, highest)) return false;
  // At 800 pixels per unit this is 2 * 1 / 800 = 0.0025, so a box 400 away needs 1 unit of depth
  // plus the slack.
  per_distance_ = 2.0f * kTerrainTolerance / pixels_per_unit;
  slack_ = 0.1f + 0.1f * std::max(cell_.x, cell_.y);
  // The parts about the eye are drawn within this of the full surface.
  const float near_departure = per_distance_ * (eye.y - lowest + 2.0f * reach) + slack_;
  seen_ = eye.y - reach > highest + near_departure;
  eye_ = eye;
  return seen_;
}

bool GroundOcclusion::under(std::size_t i) const {
  if (!seen_) return false;
  const Depth& d = depths_[i];
  // Settles shallow and unmeasured boxes without the square roots below; the full test can only
  // ask for more depth.
  if (!(d.below > slack_)) return false;
  // No farther than this from the eye lies the terrain part the box stands in, whatever its form.
  const Box& b = boxes_[i];
  const float away = glm::length(vec2(eye_.x - b.centre.x, eye_.z - b.centre.z)) +
                     glm::length(vec2(b.half.x, b.half.z)) +
                     std::max(std::abs(eye_.y - d.lowest), std::abs(eye_.y - d.highest));
  return d.below > per_distance_ * away + slack_;
}

}  // namespace rc
