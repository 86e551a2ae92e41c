/*
 * Ties a sound component to the device: activation takes a voice, and later calls pass through to
 * the device only while source_ is nonzero.
 */
#include "platform/audio/audio_source.hpp"

#include "platform/audio/audio_device.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

void AudioSource::on_activate() {
  device_ = engine().find_service<AudioDevice>();
  if (!device_) return;
  const unsigned buffer = device_->clip_buffer(clip);
  // Stored before set_up, which reads the number back through al_source().
  source_ = device_->attach(*this, buffer);
  if (!source_) return;
  if (!buffer) engine().log().error("AudioSource on \"" + object().name() + "\": no sound clip \"" + clip + "\"");
  device_->set_up(*this, buffer);
}

void AudioSource::on_enable() {
  if (playOnAwake) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() { release_device(); }

void AudioSource::release_device() {
  // detach still needs source_, so it is cleared afterwards; a second call finds no device and
  // changes nothing.
  if (device_) device_->detach(*this);
  device_ = nullptr;
  source_ = 0;
}

void AudioSource::set_pitch(float p) {
  pitch_ = p;
  if (source_) device_->apply_pitch(*this);
}

void AudioSource::play() {
  if (source_) device_->play(*this);
}

void AudioSource::stop() {
  if (source_) device_->stop(*this);
}

bool AudioSource::is_playing() const { return source_ && device_->is_playing(*this); }

}  // namespace rc
