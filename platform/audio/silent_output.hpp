#pragma once
// The silent sound output of headless runs: no OpenAL at all, nothing mixed. It keeps each
// source's state itself: after every frame the playing ones move on by the frame's time at their
// pitch, and a one-shot sound stops at the end of its clip, so sounds last as long as they would
// be heard and cost nothing (not even the start-up of an OpenAL context, megabytes of voices).
#include <vector>

#include "platform/audio/audio_device.hpp"

namespace rc {

class SilentOutput final : public AudioDevice {
 public:
  explicit SilentOutput(Engine& engine);
  ~SilentOutput() override;

  bool null_output() const override { return true; }

  void set_up(AudioSource& s, unsigned buffer) override;
  void apply_gain(AudioSource&) override {}
  void apply_pitch(AudioSource&) override {}
  void play(AudioSource& s) override;
  void stop(AudioSource& s) override;
  bool is_playing(const AudioSource& s) const override;

  // After every frame: the playing sources move on.
  void after_frame() override;

 private:
  unsigned make_clip(const PcmClip& pcm, unsigned replaced, const std::string& source) override;
  unsigned open_voice(AudioSource& s, unsigned buffer) override;
  void close_voice(AudioSource& s) override;
  void pause_voice(AudioSource& s) override;
  void resume_voice(AudioSource& s) override;

  struct Voice {
    const AudioSource* source = nullptr;
    double played = 0.0;   // where the clip has moved on to, in seconds of the clip
    double seconds = 0.0;  // the clip's length
    bool playing = false;
  };
  Voice* voice(const AudioSource& s);
  const Voice* voice(const AudioSource& s) const;

  std::vector<Voice> voices_;
  // Names for clips and voices, never 0.
  unsigned names_ = 0;
};

}  // namespace rc
