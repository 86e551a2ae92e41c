#pragma once
// The motor's pitch follows the airplane's own throttle, which ramps slowly, so the motor
// winds up and down with the airplane rather than with the finger.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class AudioSource;

class RCMotor : public Component {
 public:
  AudioSource* audioSource = nullptr;  // the motor sound on the same object
  float minPitch = 0.05f;              // until the first physics step

  static void describe(Schema<RCMotor>& s) { s.field("minPitch", &RCMotor::minPitch); }

  // Once, before the first frame: finds the audio source and sets it to minPitch.
  void on_activate() override;
  // Every physics step: pitch = the airplane's current throttle + 0.65.
  void fixed_update() override;
};

}  // namespace rc
