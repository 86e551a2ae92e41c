#include "guide/airplane_model.hpp"

#include <algorithm>
#include <cmath>

#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

void AirplaneModel::on_activate() {
  const Prototype* p = engine().resources().find("Airplanes/" + airplane);
  if (!p) {
    engine().log().error("AirplaneModel: no airplane \"Airplanes/" + airplane + "\"");
    return;
  }
  angle_ = startAngle;
  look_.make(engine(), *p, "Model" + airplane);
}

void AirplaneModel::on_enable() {
  if (GameObject* m = look_.root()) m->set_active(true);
}

void AirplaneModel::on_disable() {
  if (GameObject* m = look_.root()) m->set_active(false);
}

const Camera* AirplaneModel::view_camera() const {
  const Camera* best = nullptr;
  for (const Camera* c : Camera::enabled_cameras())
    if (&c->engine() == &engine() && (!best || c->depth >= best->depth)) best = c;
  return best;
}

void AirplaneModel::late_update() {
  GameObject* m = look_.root();
  if (!m) return;
  look_.spin();
  angle_ = std::fmod(angle_ + degreesPerSecond * engine().delta_time(), 360.0f);
  const Camera* cam = view_camera();
  const std::optional<UiRect> r = screen_rect(object());
  const vec2 screen = engine().service<Input>().screen_size();
  if (!cam || !r || screen.y <= 0.0f || r->size.x <= 0.0f || r->size.y <= 0.0f) return;

  // The turning model fills `fill` of the rectangle: across, its widest turn (the box's round
  // outline seen from above); up and down, that outline leaning by `tilt` plus its own height. At
  // distance d the screen's height spans 2d × tan(fov / 2), so s pixels span 2d × tan × s / height.
  const float tan_half = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  const vec3 h = look_.half_size();
  const float across = std::sqrt(h.x * h.x + h.z * h.z);
  const float lean = glm::radians(tilt);
  const float up = h.y * std::cos(lean) + across * std::abs(std::sin(lean));
  const float per_pixel = 2.0f * fill * tan_half / screen.y;  // world units per pixel at distance 1, times fill
  const float distance = std::max({across * 2.0f / (r->size.x * per_pixel), up * 2.0f / (r->size.y * per_pixel), 0.5f});
  // The rectangle's centre as a direction from the camera: screen y is up, as the view's.
  const vec2 ndc = r->center() / screen * 2.0f - vec2(1.0f);
  const Transform& eye = cam->object().transform();
  const quat view = eye.rotation();
  const vec3 towards =
      forward_of(view) + right_of(view) * (ndc.x * tan_half * screen.x / screen.y) + up_of(view) * (ndc.y * tan_half);
  const vec3 centre = eye.position() + towards * distance;
  // Leaning towards the viewer (a turn about x by a negative angle lifts the nose and shows the
  // top), then turning about its own up axis.
  const quat pose = view * euler_to_quat(vec3(-tilt, 0.0f, 0.0f)) * euler_to_quat(vec3(0.0f, angle_, 0.0f));
  m->transform().local_rotation = pose;
  m->transform().local_position = centre - pose * look_.centre();
}

}  // namespace rc
