#pragma once
// A sound on a scene object: plays a named clip through the engine's AudioDevice, once or
// looping, at a volume and a pitch (a playback-speed factor: 1 is the recorded pitch, 2 plays
// twice as fast and an octave higher). Without an AudioDevice it keeps its settings and stays
// silent. A spatial source follows its object's position; otherwise it sounds at the listener.
#include <string>

#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class AudioDevice;

class AudioSource : public Component {
 public:
  std::string clip;
  bool loop = false;
  float volume = 1.0f;
  bool playOnAwake = true;
  bool spatial = false;
  // The volume group whose gain the device applies on top of `volume`: "effects", "motor" or
  // "music" (the player's volume settings).
  std::string group = "effects";

  static void describe(Schema<AudioSource>& s) {
    s.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch_)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatial", &AudioSource::spatial)
        .field("group", &AudioSource::group)
        .operation("Play", &AudioSource::play)
        .operation("Stop", &AudioSource::stop);
  }

  // Negative pitches play as 0 (standing still); the value given is kept.
  void set_pitch(float p);
  float pitch() const { return pitch_; }
  // Starts the clip from its beginning, also when it is already playing.
  void play();
  void stop();
  bool is_playing() const;

  // The device's voice: the OpenAL source name (tests read its state back), 0 without a device;
  // under the silent output a number of its own.
  unsigned al_source() const { return source_; }
  // Called by the AudioDevice when it closes first.
  void release_device();

  // Once, before the first frame: takes a voice from the device and sets it up.
  void on_activate() override;
  // After activation and each re-activation: plays when playOnAwake is set.
  void on_enable() override;
  // When the object stops being active: the sound stops.
  void on_disable() override;
  // When the object is removed: the voice goes back to the device.
  void on_destroy() override;

 private:
  float pitch_ = 1.0f;
  AudioDevice* device_ = nullptr;
  unsigned source_ = 0;
};

}  // namespace rc
