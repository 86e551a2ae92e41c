#pragma once
// Short figures of an airplane for the chooser, worked out from its flight model's parameters
// (its RCToy and its body's drag as its content sets them) for straight flight with the throttle
// control at its top (throttle 1.01) and the stick centred:
//
// Every step the carried velocity is capped at L = max(t × maxSpeed, minSpeed) × t, then the
// step adds the forward push F = t × throttleRate and the net upward push W = F / liftDivider −
// g × dt, and the body's drag shrinks the sum by 1 / (1 + dt × drag). The velocity settles along
// F·forward + W·up (only then does the capped velocity keep its direction), so the speed after a
// step is (L + |(F, W)|) / (1 + dt × drag):
// - top speed: that speed, in metres per second;
// - climb: its upward part, speed × W / |(F, W)|, in metres per second (negative: the airplane
//   sinks unless the nose is raised);
// - turn rate: the yaw rate at full sideways throttle control, yawRate, in degrees per second
//   (the model turns the heading by yaw alone, at any throttle).
namespace rc {

class RCToy;

struct FlightFigures {
  float top_speed = 0.0f;
  float climb = 0.0f;
  float turn_rate = 0.0f;
};

FlightFigures flight_figures(const RCToy& model, float drag);

}  // namespace rc
