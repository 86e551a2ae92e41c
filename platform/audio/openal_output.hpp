#pragma once
// The sound output through OpenAL Soft: one device and context, the clips as OpenAL buffers and
// a stock of OpenAL sources the audio sources play on. On the system's default device it plays
// through the speaker; on OpenAL Soft's loopback device (Mixed) it mixes each frame's worth of
// samples into last_mix(), for tests that listen to what plays.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/audio_device.hpp"

namespace rc {

class OpenAlOutput final : public AudioDevice {
 public:
  // Null when there is no sound device (the caller falls back to the silent output).
  static std::unique_ptr<OpenAlOutput> open_speaker(Engine& engine);
  // Null, with a log line, when OpenAL has no loopback device.
  static std::unique_ptr<OpenAlOutput> open_mixed(Engine& engine);
  static constexpr int kLoopbackRate = 22050;

  // Made only by the two above.
  class Key {
    friend class OpenAlOutput;
    Key() = default;
  };
  OpenAlOutput(Key, Engine& engine, ALCdevice* device, ALCcontext* context,
               void(ALC_APIENTRY* render)(ALCdevice*, ALCvoid*, ALCsizei));
  ~OpenAlOutput() override;

  bool null_output() const override { return render_ != nullptr; }
  std::span<const std::int16_t> last_mix() const override { return mix_; }

  void set_up(AudioSource& s, unsigned buffer) override;
  void apply_gain(AudioSource& s) override;
  void apply_pitch(AudioSource& s) override;
  void play(AudioSource& s) override;
  void stop(AudioSource& s) override;
  bool is_playing(const AudioSource& s) const override;

  // After every frame: spatial sources and the listener follow their objects; a Mixed output
  // mixes the frame's samples.
  void after_frame() override;

 private:
  unsigned make_clip(const PcmClip& pcm, unsigned replaced, const std::string& source) override;
  // The source given may have played before. One that last held `buffer` is preferred: setting a
  // source's buffer makes OpenAL allocate.
  unsigned open_voice(AudioSource& s, unsigned buffer) override;
  void close_voice(AudioSource& s) override;
  void pause_voice(AudioSource& s) override;
  void resume_voice(AudioSource& s) override;
  void apply_master_gain() override;
  // Spatial sources and the listener to where their objects are.
  void follow_objects();
  void stock_property_records();

  ALCdevice* device_;
  ALCcontext* context_;
  void(ALC_APIENTRY* render_)(ALCdevice*, ALCvoid*, ALCsizei);  // Mixed output only
  // OpenAL Soft's deferred updates (null when missing): a frame's property changes reach the
  // mixer as one batch.
  void(AL_APIENTRY* defer_updates_)() = nullptr;
  void(AL_APIENTRY* process_updates_)() = nullptr;

  double pending_frames_ = 0.0;
  std::vector<std::int16_t> mix_;
  std::vector<unsigned> buffers_;  // every clip's, deleted with the context
  // OpenAL sources made when the device opened or given back (stopped, at the start) by sources
  // that went, with the buffer each holds: a beep made during play takes one instead of making
  // a new one.
  struct FreeSource {
    unsigned source;
    unsigned buffer;
  };
  std::vector<FreeSource> free_;
};

}  // namespace rc
