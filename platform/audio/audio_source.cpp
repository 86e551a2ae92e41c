#include "platform/audio/audio_source.hpp"

#include <AL/al.h>

#include <algorithm>

#include "platform/audio/audio_device.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

void AudioSource::on_activate() {
  device_ = engine().find_service<AudioDevice>();
  if (!device_) return;
  const unsigned buffer = device_->clip_buffer(clip);
  source_ = device_->attach(*this, buffer);
  if (!source_) return;
  clip_seconds_ = device_->clip_seconds(clip);
  if (!buffer) engine().log().error("AudioSource on \"" + object().name() + "\": no sound clip \"" + clip + "\"");
  if (!device_->plays_through_openal()) return;
  // A reused source may hold this buffer already; setting it again would allocate.
  ALint held = 0;
  alGetSourcei(source_, AL_BUFFER, &held);
  if (ALuint(held) != buffer) alSourcei(source_, AL_BUFFER, ALint(buffer));
  alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  apply_gain();
  alSourcei(source_, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
  alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
  set_pitch(pitch_);
}

void AudioSource::on_enable() {
  if (playOnAwake) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() { release_device(); }

void AudioSource::release_device() {
  if (device_) device_->detach(*this);
  device_ = nullptr;
  source_ = 0;
  playing_ = false;
}

void AudioSource::apply_gain() {
  if (source_ && device_->plays_through_openal())
    alSourcef(source_, AL_GAIN, std::max(volume, 0.0f) * device_->group_gain(group));
}

void AudioSource::set_pitch(float p) {
  pitch_ = p;
  if (source_ && device_->plays_through_openal()) alSourcef(source_, AL_PITCH, std::max(p, 0.0f));
}

void AudioSource::play() {
  played_ = 0.0;
  if (!source_) return;
  if (device_->plays_through_openal())
    alSourcePlay(source_);
  else
    playing_ = clip_seconds_ > 0.0;  // as in OpenAL, a source without samples stops at once
}

void AudioSource::stop() {
  if (!source_) return;
  if (device_->plays_through_openal())
    alSourceStop(source_);
  else
    playing_ = false;
}

bool AudioSource::is_playing() const {
  if (!source_) return false;
  if (!device_->plays_through_openal()) return playing_;
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace rc
