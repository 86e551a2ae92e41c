/*
 * Converts between pointer positions and control values: control_vector reads a value from the
 * pointer, and place_knob maps a value back to a position on the same background.
 */
#include "flight/rc_control_vector.hpp"

#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

std::optional<vec3> control_vector(const Image* background, const PointerEvent& ped) {
  const RectTransform* rect = background ? background->get_component<RectTransform>() : nullptr;
  if (!rect) return std::nullopt;
  const auto local = screen_to_local(*rect, ped.position, ped.press_camera);
  const vec2 size = rect->rect_size();
  // A zero size must be ruled out before the division below.
  if (!local || size.x == 0.0f || size.y == 0.0f) return std::nullopt;
  const vec2 p = *local / size;
  // Local x runs from -width to 0 and y from 0 to height. On a 200 by 200 background, (-50, 100)
  // gives (0.5, 0, 0).
  vec3 v(p.x * 2.0f + 1.0f, 0.0f, p.y * 2.0f - 1.0f);
  // A corner, (1, 0, 1), becomes about (0.71, 0, 0.71).
  if (glm::length(v) > 1.0f) v = glm::normalize(v);
  return v;
}

void place_knob(RectTransform* knob, const Image* background, vec3 value) {
  const RectTransform* rect = background ? background->get_component<RectTransform>() : nullptr;
  if (!knob || !rect) return;
  const vec2 size = rect->rect_size();
  // With width 200, x = 0.5 puts the knob 50 right of centre.
  knob->set_anchored_position(vec2(value.x * size.x * 0.5f, value.z * size.y * 0.5f));
}

RectTransform* knob_rect(const GameObject& control) {
  const GameObject* knob = control.child(0);
  return knob ? knob->get_component<RectTransform>() : nullptr;
}

Image* knob_image(const GameObject& control) {
  const GameObject* knob = control.child(0);
  return knob ? knob->get_component<Image>() : nullptr;
}

float input_axis(const Engine& engine, const char* name) { return engine.service<Input>().axis(name); }

}  // namespace rc
