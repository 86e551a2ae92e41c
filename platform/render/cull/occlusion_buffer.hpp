#pragma once
// A depth picture of the nearest solid shapes, drawn on the CPU each frame at the viewport's own
// pixels, so that what lies wholly behind them is not sent to GL at all.
//
// It errs on one side only. Like GL it samples each pixel at its centre; a sample counts as
// covered only when it lies inside a shape by a margin, and then at that shape's farthest depth;
// a shape is hidden only when every sample it may reach (its outline grown by the margin) is
// covered nearer than its nearest point. Whatever it hides would have failed GL's depth test at
// every pixel, so the picture stays exactly the same. The shapes it is given to cover with must
// lie inside what GL draws in the same frame (a section through a solid, not its outline).
#include <span>
#include <vector>

#include "platform/render/cull/view_math.hpp"

namespace rc {

class OcclusionBuffer {
 public:
  // Viewports with more pixels than this are not judged: everything counts as seen.
  static constexpr int kMaxSamples = 1280 * 800;

  // Empties the picture for a frame seen through `view_proj` in a viewport of this size (it
  // asks the heap only when the viewport grows).
  void clear(const mat4& view_proj, int width, int height);
  // Draws a flat convex polygon of three or four world corners. False when it was left out: a
  // corner behind the eye, or no sample inside it.
  bool add(std::span<const vec3> corners);
  // Points and directions in clip space, for the tests below.
  vec4 clip(vec3 p) const { return clip_direction(p) + view_proj_[3]; }
  vec4 clip_direction(vec3 d) const { return view_proj_[0] * d.x + view_proj_[1] * d.y + view_proj_[2] * d.z; }
  // Whether the box about `centre` with the half axes `x`, `y`, `z` (all in clip space) is hidden,
  // judged by the rectangle around it on the screen: cheaper, and enough deep behind a cover.
  bool hidden(vec4 centre, vec4 x, vec4 y, vec4 z) const;
  // Whether the round solid about `centre` is hidden: from the ellipse at centre - axis with the
  // half axes `x` and `z` to the same ellipse scaled by `top` at centre + axis (a cylinder at 1, a
  // cone at 0; all in clip space). Judged by the rectangle around it on the screen, then, when it
  // narrows, by the outline around its two ends.
  bool hidden_round(vec4 centre, vec4 x, vec4 axis, vec4 z, float top) const;
  // The same for a box lined up with the world's axes.
  bool hidden(vec3 lo, vec3 hi) const;
  // How far along the view the nearest cover of a sample is (infinite if none).
  float depth_at(int x, int y) const { return depth_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // From clip space to viewport pixels; false on the eye's side of the near plane.
  bool project(vec4 c, vec2& at) const;
  // The rectangle of pixels around a round solid (as hidden_round takes it) and its nearest clip
  // w; false when it reaches the eye's side of the near plane.
  bool round_bounds(vec4 centre, vec4 x, vec4 axis, vec4 z, float top, vec2& lo, vec2& hi, float& nearest) const;
  // Whether every sample within the rectangle or the convex hull of these pixels (at most
  // sixteen), grown by the margin, is covered nearer than `nearest`.
  bool hidden_rectangle(vec2 lo, vec2 hi, float nearest) const;
  bool hidden_outline(vec2* points, std::size_t n, float nearest) const;
  // Clears only the rows drawn since the last clear.
  int dirty_top_ = 0, dirty_bottom_ = -1;

  mat4 view_proj_{1.0f};
  int width_ = 0, height_ = 0;
  std::vector<float> depth_;  // clip w, the distance along the view
};

}  // namespace rc
