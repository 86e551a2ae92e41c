#pragma once
// A scripted pilot: whenever an airplane is flown it flies it towards the checkpoint to fly
// through next, only through the controls a player has: it holds a finger on the throttle
// control (full throttle, sideways for yaw) and one on the stick (pitch for height, roll to keep
// the wings level), at points of their rectangles. Without a course (free flight) it circles
// above the valley ahead of the start. It is the game's demo and the proof that every course can
// be flown.
#include <optional>
#include <string>

#include "flight/steering.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"

namespace rc {

class RCToy;

class Autopilot : public FrameListener {
 public:
  // Pointer ids the pilot's two fingers use, clear of the mouse, the fingers and the script's.
  static constexpr int kThrottleFinger = 300;
  static constexpr int kStickFinger = 301;

  Autopilot(Engine& engine, Input& input);
  // Before the UI handles the frame's pointers: moves the fingers for this frame.
  void before_frame() override;

 private:
  struct Finger {
    int id;
    const char* control;
    bool down = false;
    vec2 at{0.0f};
    ObjectRef object{};  // the control, found when a flight starts
  };
  void fly(RCToy& toy);
  void hold(Finger& f, vec2 value);
  void lift(Finger& f);

  Engine& engine_;
  Input& input_;
  Finger throttle_{kThrottleFinger, "ThrottleControl"};
  Finger stick_{kStickFinger, "StickControl"};
  ComponentRef<const RCToy> flying_;  // missing once its airplane is gone, even if another takes its place
  ObjectRef mission_;                 // the course being flown, if any
  PilotCommand last_;
  vec3 circle_centre_{0.0f};
};

}  // namespace rc
