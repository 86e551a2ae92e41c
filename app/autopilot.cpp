#include "app/autopilot.hpp"

#include <algorithm>
#include <cmath>

#include "flight/rc_toy.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

namespace {

float degrees_between(float from, float to) {
  float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
  return d < -180.0f ? d + 360.0f : d;
}

float clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

// Steepest climb and dive the pilot asks for, in degrees of the nose above the horizon.
constexpr float kMaxClimb = 22.0f;
constexpr float kMaxDive = 18.0f;
// Errors at which a control is held fully over, in degrees.
constexpr float kFullYawError = 12.0f;
constexpr float kFullPitchError = 8.0f;
// The free-flight circle: its centre this far ahead of the start, its radius and its height
// above the start, wide enough for the slowest-turning airplane.
constexpr float kCircleAhead = 120.0f;
constexpr float kCircleRadius = 90.0f;
constexpr float kCircleHeight = 30.0f;
constexpr float kCircleLead = 35.0f;  // degrees around the circle from the airplane to its target

}  // namespace

PilotCommand steer_towards(vec3 position, quat rotation, vec3 target) {
  const vec3 fwd = forward_of(rotation);
  const vec3 right = right_of(rotation);
  const vec3 d = target - position;
  const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);

  const float heading = glm::degrees(std::atan2(fwd.x, fwd.z));
  const float wanted_heading = glm::degrees(std::atan2(d.x, d.z));
  const float nose = glm::degrees(std::asin(std::clamp(fwd.y, -1.0f, 1.0f)));
  const float wanted_nose = std::clamp(glm::degrees(std::atan2(d.y, std::max(horizontal, 1.0f))), -kMaxDive, kMaxClimb);

  PilotCommand c;
  c.yaw = clamp1(degrees_between(heading, wanted_heading) / kFullYawError);
  c.pitch = clamp1((nose - wanted_nose) / kFullPitchError);
  // A raised right wing (right.y > 0) is levelled by rolling right.
  c.roll = clamp1(right.y * 4.0f);
  return c;
}

Autopilot::Autopilot(Engine& engine, Input& input) : engine_(engine), input_(input) {}

void Autopilot::before_frame() {
  RCToy* toy = RCToy::instance.get();
  if (toy && toy->object().destroyed()) toy = nullptr;
  // A new airplane, or the one flown is gone (its reference reads as missing).
  const bool lost = flying_.was_set() && !flying_;
  if (lost || toy != flying_.get()) {
    lift(throttle_);
    lift(stick_);
    flying_ = toy;
    last_ = PilotCommand{};
    // The course and the controls come with the flight scene, before its airplane: kept for the
    // flight rather than looked up by name every frame.
    mission_ = toy ? engine_.find("FlightMission") : nullptr;
    throttle_.object = toy ? engine_.find(throttle_.control) : nullptr;
    stick_.object = toy ? engine_.find(stick_.control) : nullptr;
    if (toy) {
      const Transform& t = toy->transform();
      vec3 ahead = t.forward();
      ahead.y = 0.0f;
      ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : vec3(0, 0, 1);
      circle_centre_ = t.position() + ahead * kCircleAhead + vec3(0.0f, kCircleHeight, 0.0f);
    }
  }
  if (toy) fly(*toy);
}

void Autopilot::fly(RCToy& toy) {
  const vec3 position = toy.transform().position();
  const GameObject* mission = mission_.get();
  if (!mission || !mission->active_in_hierarchy()) {
    last_ = steer_towards(position, toy.transform().rotation(), circle_point(position));
  } else {
    GameObject* next = engine_.find_with_tag("Checkpoint");
    if (next && next->destroyed()) next = nullptr;
    // Between two checkpoints the last command holds.
    if (next) last_ = steer_towards(position, toy.transform().rotation(), next->transform().position());
  }

  // The throttle finger stays on the control's unit circle, so a turn costs as little throttle
  // as the control allows.
  const float yaw = last_.yaw;
  hold(throttle_, vec2(yaw, std::sqrt(std::max(0.0f, 1.0f - yaw * yaw))) * 0.999f);
  hold(stick_, vec2(last_.roll, last_.pitch) * 0.999f);
}

vec3 Autopilot::circle_point(vec3 position) const {
  const vec3 from = position - circle_centre_;
  const float around = std::atan2(from.x, from.z) + glm::radians(kCircleLead);
  return circle_centre_ + vec3(std::sin(around), 0.0f, std::cos(around)) * kCircleRadius;
}

void Autopilot::hold(Finger& f, vec2 value) {
  // A control not yet shown when the flight started is looked for until it is.
  if (!f.object) f.object = engine_.find(f.control);
  GameObject* control = f.object.get();
  if (!control || !control->active_in_hierarchy()) {
    lift(f);
    return;
  }
  // A control's value (x, y) from -1 to 1 sits at the rectangle's point ((x + 1) / 2, (y + 1) / 2).
  const auto at = rect_point_to_screen(*control, (value + vec2(1.0f)) * 0.5f);
  if (!at) return;
  if (!f.down) {
    // The finger lands in the middle, where the round control surely takes it, then slides.
    const auto middle = rect_point_to_screen(*control, vec2(0.5f));
    if (!middle) return;
    input_.pointer(f.id, PointerPhase::Down, *middle);
    f.down = true;
  }
  input_.pointer(f.id, PointerPhase::Move, *at);
  f.at = *at;
}

void Autopilot::lift(Finger& f) {
  if (!f.down) return;
  input_.pointer(f.id, PointerPhase::Up, f.at);
  f.down = false;
}

}  // namespace rc
