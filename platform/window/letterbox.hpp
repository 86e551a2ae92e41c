#pragma once
// The game is laid out for an 800 x 480 screen and drawn over the whole drawable, whatever its
// shape: the 3D view fills it (a wider screen sees more to the sides, at the same vertical field
// of view) and the UI's canvases scale the reference layout by min(w / 800, h / 480) and stretch
// to the screen's edges (platform/ui/canvas.hpp). Pointer positions are in the drawable's pixels.
#include "platform/engine/math.hpp"

namespace rc {

inline constexpr int kReferenceWidth = 800;
inline constexpr int kReferenceHeight = 480;

// The game screen in the drawable, in GL's bottom-left pixel coordinates; `scale` is the UI's
// scale at that size.
struct Viewport {
  int x = 0, y = 0;
  int width = kReferenceWidth, height = kReferenceHeight;
  float scale = 1.0f;

  vec2 size() const { return vec2(float(width), float(height)); }
};

Viewport screen_viewport(int drawable_width, int drawable_height);

// A mouse position in window coordinates (points, origin top-left) to pixels of the game screen
// (origin bottom-left). The window may be measured in points while the drawable is in pixels.
vec2 window_to_screen(const Viewport& vp, vec2 window_pos, vec2 window_size, vec2 drawable_size);
// A touch normalised to the window (0..1, origin top-left) to pixels of the game screen.
vec2 touch_to_screen(const Viewport& vp, vec2 normalised, vec2 drawable_size);

// Where a UI laid out for a screen of `layout` pixels is drawn in `vp`: scaled by `scale` (its
// shape kept) and centred, `offset` pixels from the viewport's lower-left. A replay lays its UI
// out for the recorded screen, so that recorded touches land where they did, whatever the window.
struct LayoutFit {
  vec2 layout{0.0f};  // the size laid out for: the viewport's own when none was given
  vec2 offset{0.0f};
  float scale = 1.0f;

  vec2 to_layout(vec2 screen_pos) const { return (screen_pos - offset) / scale; }
};
LayoutFit fit_layout(const Viewport& vp, vec2 layout);

}  // namespace rc
