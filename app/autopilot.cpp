#include "app/autopilot.hpp"

#include <algorithm>
#include <cmath>

#include "flight/rc_toy.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

namespace {

// The free-flight circle: its centre this far ahead of the start, its radius and its height
// above the start, wide enough for the slowest-turning airplane.
constexpr float kCircleAhead = 120.0f;
constexpr float kCircleRadius = 90.0f;
constexpr float kCircleHeight = 30.0f;
constexpr float kCircleLead = 35.0f;  // degrees around the circle from the airplane to its target

}  // namespace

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
    last_ = steer_towards(position, toy.transform().rotation(),
                          circle_point(circle_centre_, kCircleRadius, kCircleLead, position));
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
