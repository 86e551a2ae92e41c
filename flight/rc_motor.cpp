/*
 * Drives the pitch of the AudioSource beside it from RCToy's currentThrottle, so throttle 0.5
 * gives 1.15, and leaves the last pitch while no RCToy is in the slot.
 */
#include "flight/rc_motor.hpp"

#include "flight/rc_toy.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

void RCMotor::on_activate() {
  audioSource = get_component<AudioSource>();
  if (audioSource)
    audioSource->set_pitch(minPitch);
  else
    engine().log().error("RCMotor on \"" + object().name() + "\": no AudioSource beside it");
}

void RCMotor::fixed_update() {
  if (audioSource && RCToy::instance) audioSource->set_pitch(RCToy::instance->currentThrottle + 0.65f);
}

}  // namespace rc
