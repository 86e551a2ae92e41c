#pragma once
// The game is laid out for an 800 x 480 screen. In a window of another shape the picture is
// scaled by the largest factor that fits and centred, with bars on the spare sides; pointer
// positions are mapped into that picture through the same numbers.
#include "platform/engine/math.hpp"

namespace rc {

inline constexpr int kReferenceWidth = 800;
inline constexpr int kReferenceHeight = 480;

// The game screen inside the drawable, in GL's bottom-left pixel coordinates.
struct Viewport {
  int x = 0, y = 0;
  int width = kReferenceWidth, height = kReferenceHeight;
  float scale = 1.0f;

  vec2 size() const { return vec2(float(width), float(height)); }
};

Viewport letterbox(int drawable_width, int drawable_height);

// A mouse position in window coordinates (points, origin top-left) to pixels of the game screen
// (origin bottom-left). The window may be measured in points while the drawable is in pixels.
vec2 window_to_screen(const Viewport& vp, vec2 window_pos, vec2 window_size, vec2 drawable_size);
// A touch normalised to the window (0..1, origin top-left) to pixels of the game screen.
vec2 touch_to_screen(const Viewport& vp, vec2 normalised, vec2 drawable_size);

}  // namespace rc
