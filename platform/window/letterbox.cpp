/*
 * Sizes the viewport and its UI scale, flips pointer positions from top-left to bottom-left
 * origin, and fits a given layout into a viewport.
 */
#include "platform/window/letterbox.hpp"

#include <algorithm>

namespace rc {

Viewport screen_viewport(int drawable_width, int drawable_height) {
  Viewport vp;
  // At least 1 pixel a side keeps the scale above 0.
  vp.width = std::max(drawable_width, 1);
  vp.height = std::max(drawable_height, 1);
  vp.scale = std::min(float(vp.width) / kReferenceWidth, float(vp.height) / kReferenceHeight);
  return vp;
}

namespace {
vec2 drawable_to_screen(const Viewport& vp, vec2 px, vec2 drawable_size) {
  return vec2(px.x - float(vp.x), (drawable_size.y - px.y) - float(vp.y));
}
}  // namespace

vec2 window_to_screen(const Viewport& vp, vec2 window_pos, vec2 window_size, vec2 drawable_size) {
  // An 800-pixel drawable in a 400-point window gives 2; an empty window side gives 1 instead of
  // dividing by zero.
  const vec2 ratio(window_size.x > 0 ? drawable_size.x / window_size.x : 1.0f,
                   window_size.y > 0 ? drawable_size.y / window_size.y : 1.0f);
  return drawable_to_screen(vp, window_pos * ratio, drawable_size);
}

vec2 touch_to_screen(const Viewport& vp, vec2 normalised, vec2 drawable_size) {
  return drawable_to_screen(vp, normalised * drawable_size, drawable_size);
}

LayoutFit fit_layout(const Viewport& vp, vec2 layout) {
  LayoutFit fit;
  fit.layout = vp.size();
  if (layout.x < 1.0f || layout.y < 1.0f || layout == vp.size()) return fit;
  fit.layout = layout;
  fit.scale = std::min(float(vp.width) / layout.x, float(vp.height) / layout.y);
  // Half the leftover on each side: 800 x 480 in 1600 x 720 scales by 1.5 to 1200 x 720, offset
  // (200, 0).
  fit.offset = (vp.size() - layout * fit.scale) * 0.5f;
  return fit;
}

}  // namespace rc
