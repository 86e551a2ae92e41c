#pragma once
// The motor's pitch follows the throttle control's target directly: it jumps with the control.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class AudioSource;

class MotorSound : public Component {
 public:
  AudioSource* audioSource = nullptr;  // the motor sound on the same object
  float minPitch = 0.05f;              // until the first physics step

  static void describe(Schema<MotorSound>& s) { s.field("minPitch", &MotorSound::minPitch); }

  // Once, before the first frame: finds the audio source and sets it to minPitch.
  void on_activate() override;
  // Every physics step: pitch = the throttle target + 0.65.
  void fixed_update() override;
};

}  // namespace rc
