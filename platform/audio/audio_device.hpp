#pragma once
// The sound output, an engine service (engine.find_service<AudioDevice>()): one OpenAL Soft device
// and context (none for the Silent output), the clips by name, and the audio sources that play
// them.
//
// Its output is one of three:
//   Speaker: the system's default device, or Silent when there is none;
//   Silent: no OpenAL at all, nothing mixed: the sources keep their state here, after each frame
//     the playing ones' positions advance by the frame's time at their pitch, and a one-shot
//     sound stops at the end of its clip, so sounds last as long as they would be heard and cost
//     nothing (not even the start-up of an OpenAL context, megabytes of voices);
//   Mixed: OpenAL Soft's loopback device, mixing each frame's worth of samples into last_mix()
//     (tests that listen to what plays).
//
// Destroy it before the engine it serves (declare it after the engine in its owner): the
// sources still alive fall silent and the service is withdrawn.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/wav_file.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

class AudioSource;

enum class AudioOutput { Speaker, Silent, Mixed };

class AudioDevice final : public FrameListener {
 public:
  // Null, with a log line, only when a Mixed output finds no loopback device in OpenAL.
  static std::unique_ptr<AudioDevice> open(Engine& engine, AudioOutput output);
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  ~AudioDevice() override;

  // Made only by open().
  class Key {
    friend class AudioDevice;
    Key() = default;
  };
  AudioDevice(Key, Engine& engine, ALCdevice* device, ALCcontext* context, bool loopback);

  // True when no speaker plays (Silent or Mixed).
  bool null_output() const { return loopback_; }
  // False for the Silent output: its sources have no OpenAL source behind them.
  bool plays_through_openal() const { return context_ != nullptr; }
  static constexpr int kLoopbackRate = 22050;

  // Loads every .wav file of `dir` as a clip named by its file stem ("beep-correct");
  // answers how many loaded. A broken file is logged and skipped.
  int load_clips(const std::filesystem::path& dir);
  bool load_clip(const std::string& name, const std::filesystem::path& file);
  // A clip from a WAV file's bytes, read from an index or an archive; `source` names it in errors.
  bool load_clip_bytes(const std::string& name, std::string_view bytes, const std::string& source);
  // The OpenAL buffer of a clip, 0 when there is no such clip.
  unsigned clip_buffer(const std::string& name) const;

  // The whole output's gain (OpenAL's listener gain) and each volume group's (AudioSource::group),
  // 0..1; every group is at 1 until set. A change reaches the sources playing now too.
  void set_master_gain(float gain);
  float master_gain() const { return master_gain_; }
  void set_group_gain(const std::string& group, float gain);
  float group_gain(const std::string& group) const;

  // Length of a clip in seconds at pitch 1, 0 when there is no such clip.
  double clip_seconds(const std::string& name) const;

  // The stereo samples mixed after the latest frame (Mixed output only).
  std::span<const std::int16_t> last_mix() const { return mix_; }

  // After every frame: spatial sources and the listener follow their objects; a Mixed output
  // mixes the frame's samples, a Silent one moves the sources on.
  void after_frame() override;

  // The game went to the background: every playing sound pauses where it is (the motor's loop
  // too); resume() plays them on from there. A sound started meanwhile plays.
  void suspend();
  void resume();
  bool suspended() const { return suspended_; }

  // Used by AudioSource: gives it an OpenAL source (0 when none can be made; the Silent output
  // gives a number of its own) and takes it back.
  // The source given may have played before; the AudioSource sets every property it uses. One
  // that last held `buffer` is preferred: setting a source's buffer makes OpenAL allocate.
  unsigned attach(AudioSource& s, unsigned buffer);
  void detach(AudioSource& s);

 private:
  Engine& engine_;
  ALCdevice* device_;
  ALCcontext* context_;
  bool loopback_;
  // Spatial sources and the listener to where their objects are.
  void follow_objects();
  void advance_silently(double seconds);
  // Makes the clip `name` of decoded samples (null: the error is logged with `source`).
  bool add_clip(const std::string& name, const std::optional<PcmClip>& pcm, const std::string& error,
                const std::string& source);
  void stock_property_records();

  // OpenAL Soft's deferred updates (null when missing): a frame's property changes reach the
  // mixer as one batch.
  void(AL_APIENTRY* defer_updates_)() = nullptr;
  void(AL_APIENTRY* process_updates_)() = nullptr;

  void(ALC_APIENTRY* render_)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;  // Mixed output only
  double last_time_ = 0.0;
  double pending_frames_ = 0.0;
  std::vector<std::int16_t> mix_;
  // The Silent output's names for clips and sources, never 0.
  unsigned silent_names_ = 0;
  struct Clip {
    unsigned buffer = 0;
    double seconds = 0.0;
  };
  std::map<std::string, Clip> clips_;
  std::map<std::string, float, std::less<>> group_gains_;
  float master_gain_ = 1.0f;
  std::vector<AudioSource*> sources_;
  std::vector<AudioSource*> paused_;  // by suspend(), for resume()
  bool suspended_ = false;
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
