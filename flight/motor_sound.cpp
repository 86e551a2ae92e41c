/*
 * Sets the pitch of the AudioSource on its own object, first from minPitch and then from the
 * throttle.
 */
#include "flight/motor_sound.hpp"

#include "flight/rc_throttle.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

void MotorSound::on_activate() {
  audioSource = get_component<AudioSource>();
  if (audioSource)
    audioSource->set_pitch(minPitch);
  else
    engine().log().error("MotorSound on \"" + object().name() + "\": no AudioSource beside it");
}

void MotorSound::fixed_update() {
  // A throttle value of 0.2 gives pitch 0.85; without a throttle the pitch stays as it was.
  if (audioSource && RCThrottle::instance) audioSource->set_pitch(RCThrottle::instance->Vertical() + 0.65f);
}

}  // namespace rc
