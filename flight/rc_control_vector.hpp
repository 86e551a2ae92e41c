#pragma once
// What the stick and the throttle share: a finger position on the control's background turned
// into the control's value, and the knob placed for a value. The background's pivot is its
// lower-right corner and the knob is anchored at its centre, so (0, 0) is the centre and +-1
// the edges.
#include <optional>

#include "platform/engine/math.hpp"
#include "platform/engine/pointer_event.hpp"

namespace rc {

class Engine;
class GameObject;
class Image;
class RectTransform;

// The value (x, 0, z) for the pointer, scaled to length 1 when it lies further out; null when
// the background has no rectangle, no size, or the point cannot be converted.
std::optional<vec3> control_vector(const Image* background, const PointerEvent& ped);

// Moves the knob to (x * width / 2, z * height / 2) from its anchor; nothing without a knob or
// a background rectangle.
void place_knob(RectTransform* knob, const Image* background, vec3 value);

// The knob's rectangle and image: those of the control object's first child.
RectTransform* knob_rect(const GameObject& control);
Image* knob_image(const GameObject& control);

float input_axis(const Engine& engine, const char* name);

}  // namespace rc
