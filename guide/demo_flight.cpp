#include "guide/demo_flight.hpp"

#include <algorithm>
#include <cmath>

#include "flight/flight_figures.hpp"
#include "flight/steering.hpp"
#include "platform/physics/rigidbody.hpp"

namespace rc {

void DemoFlight::on_activate() {
  const Prototype* p = engine().resources().find("Airplanes/" + airplane);
  const ComponentSpec* toy = p ? root_component(*p, "RCToy") : nullptr;
  if (!toy) {
    engine().log().error("DemoFlight: no airplane \"Airplanes/" + airplane + "\" with an RCToy");
    return;
  }
  read_fields(*toy, model_);
  model_.onCollision = false;
  model_.currentThrottle = 1.0f;
  GameObject* plane = look_.make(engine(), *p, kAirplaneName, true);
  if (!plane) return;
  Rigidbody drag;
  if (const ComponentSpec* b = root_component(*p, "Rigidbody")) read_fields(*b, drag);
  // On the circle where it would be had it flown since the game started at its top speed, so
  // coming back to the menu the demo goes on rather than starting over; heading round the
  // circle the way the pilot flies it.
  const float turned = float(engine().unscaled_time()) * flight_figures(model_, drag.drag).top_speed / radius;
  const float around = std::fmod(glm::radians(90.0f) + turned, glm::two_pi<float>());
  plane->transform().local_position = transform().position() + vec3(std::sin(around), 0.0f, std::cos(around)) * radius;
  plane->transform().local_rotation =
      euler_to_quat(vec3(0.0f, glm::degrees(std::atan2(std::cos(around), -std::sin(around))), 0.0f));
}

void DemoFlight::fixed_update() {
  GameObject* plane = look_.root();
  Rigidbody* body = plane ? plane->get_component<Rigidbody>() : nullptr;
  if (!body || !body->in_world()) return;
  const vec3 at = body->position();
  const PilotCommand c = steer_towards(at, body->rotation(), circle_point(transform().position(), radius, lead, at));
  // As the scripted pilot holds the controls: the throttle finger on the control's unit circle,
  // just inside it, so a turn costs as little throttle as the control allows.
  const float up = std::sqrt(std::max(0.0f, 1.0f - c.yaw * c.yaw)) * 0.999f;
  FlightControls controls;
  controls.stick_h = c.roll * 0.999f;
  controls.stick_v = c.pitch * 0.999f;
  controls.throttle_h = c.yaw * 0.999f;
  controls.target = (up + 1.0f) * 0.5f + 0.01f;
  model_.fly(*body, controls, engine().fixed_delta_time());
}

void DemoFlight::update() { look_.spin(); }

}  // namespace rc
