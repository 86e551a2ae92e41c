#include "platform/render/cull/occlusion_buffer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rc {

namespace {

// GL keeps depth in 24 bits: a shape counts as behind a cover only when it is farther by this
// share of its distance, so the two can never tie in the depth test.
constexpr float kDepthMargin = 1e-3f;
// How far (pixels) a sample must lie inside a cover, or may lie outside a shape and still be
// reached by it: well over GL's snapping of corners to a 256th of a pixel.
constexpr float kEdgeMargin = 0.05f;

struct Edge {
  float a, b, c;  // a x + b y + c, the distance in pixels inside
};

// The edges of a convex polygon, inside positive.
std::size_t edges_of(const vec2* s, std::size_t n, Edge* e) {
  float area = 0.0f;
  for (std::size_t i = 0; i < n; ++i) area += s[i].x * s[(i + 1) % n].y - s[i].y * s[(i + 1) % n].x;
  if (!(std::abs(area) > 1e-6f)) return 0;
  for (std::size_t i = 0; i < n; ++i) {
    vec2 p = s[i], q = s[(i + 1) % n];
    if (area < 0.0f) std::swap(p, q);
    const float len = glm::length(q - p);
    if (!(len > 0.0f)) {
      e[i] = {0.0f, 0.0f, std::numeric_limits<float>::max()};
      continue;
    }
    e[i] = {(p.y - q.y) / len, (q.x - p.x) / len, 0.0f};
    e[i].c = -(e[i].a * p.x + e[i].b * p.y);
  }
  return n;
}

// The samples of row `y` at least `inside` pixels inside every edge (negative: that far outside),
// as [x0, x1] clamped to [0, width); empty when x0 > x1.
void row_span(const Edge* e, std::size_t n, int y, float inside, int width, int& x0, int& x1) {
  const float yc = float(y) + 0.5f;
  float lo = -std::numeric_limits<float>::infinity(), hi = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < n; ++i) {
    const float k = inside - e[i].b * yc - e[i].c;  // a xc >= k
    if (e[i].a > 0.0f)
      lo = std::max(lo, k / e[i].a);
    else if (e[i].a < 0.0f)
      hi = std::min(hi, k / e[i].a);
    else if (k > 0.0f)
      lo = hi + 1.0f;
  }
  // Clamped before they become whole numbers: an edge nearly level puts its bound far away.
  x0 = int(std::ceil(std::clamp(lo - 0.5f, 0.0f, float(width))));
  x1 = int(std::floor(std::clamp(hi - 0.5f, -1.0f, float(width - 1))));
}

// Whether the samples x0..x1 of a row are all covered nearer than `behind`: a whole row at a time,
// without a branch per sample.
bool covered(const float* row, int x0, int x1, float behind) {
  bool all = true;
  for (int x = x0; x <= x1; ++x) all &= row[x] < behind;
  return all;
}

}  // namespace

void OcclusionBuffer::clear(const mat4& view_proj, int width, int height) {
  view_proj_ = view_proj;
  const bool judged = width > 0 && height > 0 && std::size_t(width) * std::size_t(height) <= kMaxSamples;
  if (!judged) width = height = 0;
  constexpr float kUncovered = std::numeric_limits<float>::infinity();
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    depth_.assign(std::size_t(width_) * std::size_t(height_), kUncovered);
  } else if (dirty_top_ <= dirty_bottom_) {
    std::fill(depth_.begin() + std::ptrdiff_t(dirty_top_) * width_,
              depth_.begin() + std::ptrdiff_t(dirty_bottom_ + 1) * width_, kUncovered);
  }
  dirty_top_ = height_;
  dirty_bottom_ = -1;
}

bool OcclusionBuffer::project(vec4 c, vec2& at) const {
  if (c.w <= 0.0f || c.z < -c.w) return false;
  at = {(c.x / c.w * 0.5f + 0.5f) * float(width_), (c.y / c.w * 0.5f + 0.5f) * float(height_)};
  return true;
}

bool OcclusionBuffer::add(std::span<const vec3> corners) {
  const std::size_t n = corners.size();
  if (n < 3 || n > 4 || depth_.empty()) return false;
  vec2 s[4];
  float far = 0.0f, top = std::numeric_limits<float>::infinity(), bottom = -top;
  for (std::size_t i = 0; i < n; ++i) {
    const vec4 c = clip(corners[i]);
    if (!project(c, s[i])) return false;
    far = std::max(far, c.w);
    top = std::min(top, s[i].y);
    bottom = std::max(bottom, s[i].y);
  }
  Edge e[4];
  if (!edges_of(s, n, e)) return false;
  bool drawn = false;
  const int y0 = std::max(0, int(std::floor(std::max(top, -1.0f)))),
            y1 = std::min(height_ - 1, int(std::ceil(std::min(bottom, float(height_)))));
  for (int y = y0; y <= y1; ++y) {
    int x0 = 0, x1 = -1;
    row_span(e, n, y, kEdgeMargin, width_, x0, x1);
    float* row = depth_.data() + std::size_t(y) * std::size_t(width_);
    for (int x = x0; x <= x1; ++x) row[x] = std::min(row[x], far);
    if (x0 <= x1) {
      drawn = true;
      dirty_top_ = std::min(dirty_top_, y);
      dirty_bottom_ = std::max(dirty_bottom_, y);
    }
  }
  return drawn;
}

bool OcclusionBuffer::hidden_outline(vec2* s, std::size_t n, float nearest) const {
  // The outline: the convex hull, counter-clockwise (Andrew's monotone chain).
  std::sort(s, s + n, [](vec2 a, vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  const auto turn = [](vec2 o, vec2 a, vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  vec2 hull[32];
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], s[i]) <= 0.0f) --k;
    hull[k++] = s[i];
  }
  for (std::size_t i = n - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], s[i]) <= 0.0f) --k;
    hull[k++] = s[i];
  }
  const std::size_t m = k > 1 ? k - 1 : 1;
  vec2 lo = hull[0], hi = hull[0];
  for (std::size_t i = 1; i < m; ++i) {
    lo = glm::min(lo, hull[i]);
    hi = glm::max(hi, hull[i]);
  }
  Edge e[32];
  // A hull with no area (seen edge on) is judged by its bounds.
  const std::size_t edges = m >= 3 ? edges_of(hull, m, e) : 0;
  if (!edges) return hidden_rectangle(lo, hi, nearest);
  const float behind = nearest * (1.0f - kDepthMargin);
  const int y0 = std::max(0, int(std::floor(std::max(lo.y, -1.0f)))),
            y1 = std::min(height_ - 1, int(std::ceil(std::min(hi.y, float(height_)))));
  for (int y = y0; y <= y1; ++y) {
    int x0 = 0, x1 = -1;
    row_span(e, edges, y, -kEdgeMargin, width_, x0, x1);
    if (!covered(depth_.data() + std::size_t(y) * std::size_t(width_), x0, x1, behind)) return false;
  }
  return true;
}

bool OcclusionBuffer::hidden_rectangle(vec2 lo, vec2 hi, float nearest) const {
  // The samples whose centres lie within the bounds grown by the margin.
  const int x0 = int(std::ceil(std::clamp(lo.x - kEdgeMargin - 0.5f, 0.0f, float(width_))));
  const int x1 = int(std::floor(std::clamp(hi.x + kEdgeMargin - 0.5f, -1.0f, float(width_ - 1))));
  const int y0 = int(std::ceil(std::clamp(lo.y - kEdgeMargin - 0.5f, 0.0f, float(height_))));
  const int y1 = int(std::floor(std::clamp(hi.y + kEdgeMargin - 0.5f, -1.0f, float(height_ - 1))));
  const float behind = nearest * (1.0f - kDepthMargin);
  for (int py = y0; py <= y1; ++py) {
    if (!covered(depth_.data() + std::size_t(py) * std::size_t(width_), x0, x1, behind)) return false;
  }
  return true;
}

bool OcclusionBuffer::hidden(vec4 c0, vec4 cx, vec4 cy, vec4 cz) const {
  if (depth_.empty()) return false;
  float nearest = std::numeric_limits<float>::infinity();
  vec2 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
  for (int i = 0; i < 8; ++i) {
    vec2 s;
    const vec4 c = c0 + (i & 1 ? cx : -cx) + (i & 2 ? cy : -cy) + (i & 4 ? cz : -cz);
    if (!project(c, s)) return false;
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
    nearest = std::min(nearest, c.w);
  }
  return hidden_rectangle(lo, hi, nearest);
}

bool OcclusionBuffer::round_bounds(vec4 c, vec4 x, vec4 axis, vec4 z, float top, vec2& lo, vec2& hi,
                                   float& nearest) const {
  // The least and the most a linear function, zero at the centre, takes over the solid, from its
  // values along the half axes: over an ellipse it swings by the length of (f(x), f(z)).
  const auto range = [top](float fx, float faxis, float fz) {
    const float swing = std::sqrt(fx * fx + fz * fz);
    return vec2(std::min(-faxis - swing, faxis - top * swing), std::max(-faxis + swing, faxis + top * swing));
  };
  nearest = c.w + range(x.w, axis.w, z.w).x;
  if (!(nearest > 0.0f) || c.z + c.w + range(x.z + x.w, axis.z + axis.w, z.z + z.w).x < 0.0f) return false;
  // Across the screen, x / w - t = (x - t w) / w with t the centre's: x - t w is zero at the
  // centre, so its least and most over the solid, divided by the nearest w, bound the rest.
  const vec2 t(c.x / c.w, c.y / c.w);
  const vec2 gx = range(x.x - t.x * x.w, axis.x - t.x * axis.w, z.x - t.x * z.w) / nearest,
             gy = range(x.y - t.y * x.w, axis.y - t.y * axis.w, z.y - t.y * z.w) / nearest;
  const vec2 size{float(width_), float(height_)};
  lo = (vec2(t.x + gx.x, t.y + gy.x) * 0.5f + 0.5f) * size;
  hi = (vec2(t.x + gx.y, t.y + gy.y) * 0.5f + 0.5f) * size;
  return true;
}

bool OcclusionBuffer::hidden_round(vec4 c, vec4 x, vec4 axis, vec4 z, float top) const {
  vec2 lo, hi;
  float nearest = 0.0f;
  if (depth_.empty() || !round_bounds(c, x, axis, z, top, lo, hi, nearest)) return false;
  if (hidden_rectangle(lo, hi, nearest)) return true;
  if (top >= 1.0f) return false;
  // Narrowing, its outline lies inside the hull of the rectangles around its two ends.
  vec2 s[8];
  float bottom_nearest = 0.0f, top_nearest = 0.0f;
  if (!round_bounds(c - axis, x, vec4(0.0f), z, 1.0f, s[0], s[2], bottom_nearest)) return false;
  s[1] = {s[2].x, s[0].y};
  s[3] = {s[0].x, s[2].y};
  std::size_t n = 5;
  if (top > 0.0f) {
    if (!round_bounds(c + axis, top * x, vec4(0.0f), top * z, 1.0f, s[4], s[6], top_nearest)) return false;
    s[5] = {s[6].x, s[4].y};
    s[7] = {s[4].x, s[6].y};
    n = 8;
  } else {
    if (!project(c + axis, s[4])) return false;
    top_nearest = (c + axis).w;
  }
  return hidden_outline(s, n, std::min(bottom_nearest, top_nearest));
}

bool OcclusionBuffer::hidden(vec3 lo, vec3 hi) const {
  return hidden(clip(0.5f * (lo + hi)), clip_direction({0.5f * (hi.x - lo.x), 0.0f, 0.0f}),
                clip_direction({0.0f, 0.5f * (hi.y - lo.y), 0.0f}), clip_direction({0.0f, 0.0f, 0.5f * (hi.z - lo.z)}));
}

}  // namespace rc
