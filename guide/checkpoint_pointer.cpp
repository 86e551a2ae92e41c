#include "guide/checkpoint_pointer.hpp"

#include <cmath>
#include <string>

#include "flight/rc_toy.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/cull/view_math.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

void CheckpointPointer::describe(Schema<CheckpointPointer>& s) {
  s.field("arrow", &CheckpointPointer::arrow)
      .field("distance", &CheckpointPointer::distance)
      .field("edge", &CheckpointPointer::edge)
      .field("area", &CheckpointPointer::area);
}

CheckpointPointer::Seen CheckpointPointer::project(const Camera& camera, vec3 world, float aspect) {
  const Transform& t = camera.object().transform();
  const mat4 clip_from_world = projection_matrix(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) *
                               view_matrix(t.position(), t.rotation());
  const glm::vec4 c = clip_from_world * glm::vec4(world, 1.0f);
  const float w = std::abs(c.w) > 1e-6f ? c.w : 1e-6f;
  // Behind the camera the projection mirrors; dividing by |w| keeps the side the ring is on.
  return {vec2(c.x, c.y) / std::abs(w), c.w > 0.0f};
}

const char* CheckpointPointer::glyph_for(vec2 d) {
  static const char* const arrows[8] = {"→", "↗", "↑", "↖", "←", "↙", "↓", "↘"};
  const float turns = std::atan2(d.y, d.x) / 6.2831853f;  // -0.5 to 0.5
  // Adding 8 keeps the number positive for the remainder: straight down is -0.25 turns, so -2 + 8
  // = 6 picks "↓". Both -0.5 and 0.5 turns end at 4, "←".
  const int sector = int(std::lround(turns * 8.0f + 8.0f)) % 8;
  return arrows[sector];
}

const Camera* CheckpointPointer::view_camera() const {
  const Camera* best = nullptr;
  // On equal depth the later camera in the list wins.
  for (const Camera* c : Camera::enabled_cameras())
    if (&c->engine() == &engine() && (!best || c->depth >= best->depth)) best = c;
  return best;
}

CheckpointPointer::Box CheckpointPointer::arrow_box(vec2 half) const {
  const GameObject* free_part = area.get();
  if (!free_part) return {vec2(0.0f), half * edge};
  // The arrow's centre keeps half its own size inside the free part.
  const UiRect r = layout_rect(*free_part);
  const vec2 own = arrow ? layout_rect(*arrow.get()).size * 0.5f : vec2(0.0f);
  return {r.center() - half, glm::max(r.size * 0.5f - own, vec2(1.0f))};
}

void CheckpointPointer::late_update() {
  const GameObject* ring = engine().find_with_tag("Checkpoint");
  const Camera* camera = ring ? view_camera() : nullptr;
  const bool shown = camera && RCToy::instance;
  if (distance) {
    distance->set_active(shown);
    if (Text* t = shown ? distance->get_component<Text>() : nullptr) {
      const vec3 to = ring->transform().position() - RCToy::instance->object().transform().position();
      t->set_text(std::to_string(int(std::lround(glm::length(to)))) + " m");
    }
  }
  if (!arrow) return;
  bool off_screen = false;
  vec2 at(0.0f);
  // The 3D view fills the screen, and the arrow's canvas covers it in reference units.
  const vec2 screen = engine().service<Input>().screen_size();
  const Canvas* canvas = canvas_of(*arrow.get());
  const vec2 half = (canvas ? canvas->placement().area : Canvas::kReferenceSize) * 0.5f;
  if (shown) {
    const Seen seen = project(*camera, ring->transform().position(), screen.y > 0.0f ? screen.x / screen.y : 1.0f);
    vec2 dir = seen.ndc;
    if (!seen.in_front && glm::length(dir) < 1e-3f) dir = vec2(0.0f, -1.0f);
    const Box box = arrow_box(half);
    // The ring's place relative to the box's centre, in reference units.
    const vec2 rel = dir * half - box.center;
    off_screen = !seen.in_front || std::abs(rel.x) > box.half.x || std::abs(rel.y) > box.half.y;
    // Onto the border of the box the arrow keeps to, along the way from its centre to the ring.
    const float reach = std::max(std::abs(rel.x) / box.half.x, std::abs(rel.y) / box.half.y);
    at = box.center + (reach > 1e-6f ? rel / reach : vec2(0.0f));
    if (off_screen)
      if (Text* t = arrow->get_component<Text>()) t->set_text(glyph_for(rel));
  }
  arrow->set_active(off_screen);
  if (RectTransform* rt = arrow->get_component<RectTransform>()) rt->anchoredPosition = at;
}

}  // namespace rc
