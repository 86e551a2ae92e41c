#pragma once
// The sound output, an engine service (engine.find_service<AudioDevice>()): the clips by name, the
// volume groups' gains, and the audio sources that play them. Two outputs implement it, one file
// each:
//   OpenAlOutput (openal_output.hpp): OpenAL Soft, on the system's default device (Speaker) or on
//     its loopback device, mixing each frame's worth of samples into last_mix() (Mixed: tests
//     that listen to what plays);
//   SilentOutput (silent_output.hpp): no OpenAL at all, nothing mixed: its sources move on by each
//     frame's time at their pitch and a one-shot sound stops at the end of its clip, so sounds
//     last as long as they would be heard and cost nothing (headless runs).
//
// Destroy it before the engine it serves (declare it after the engine in its owner): the
// sources still alive fall silent and the service is withdrawn.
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

// Speaker: the system's default device, or Silent when there is none.
enum class AudioOutput { Speaker, Silent, Mixed };

class AudioDevice : public FrameListener {
 public:
  // Null, with a log line, only when a Mixed output finds no loopback device in OpenAL.
  static std::unique_ptr<AudioDevice> open(Engine& engine, AudioOutput output);
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  ~AudioDevice() override;

  // True when no speaker plays (Silent or Mixed).
  virtual bool null_output() const = 0;

  // Loads every .wav file of `dir` as a clip named by its file stem ("beep-correct");
  // answers how many loaded. A broken file is logged and skipped.
  int load_clips(const std::filesystem::path& dir);
  bool load_clip(const std::string& name, const std::filesystem::path& file);
  // A clip from a WAV file's bytes, read from an index or an archive; `source` names it in errors.
  bool load_clip_bytes(const std::string& name, std::string_view bytes, const std::string& source);
  // The output's name for a clip (OpenAL's buffer), 0 when there is no such clip.
  unsigned clip_buffer(const std::string& name) const;
  // Length of a clip in seconds at pitch 1, 0 when there is no such clip.
  double clip_seconds(const std::string& name) const;

  // The whole output's gain (OpenAL's listener gain) and each volume group's (AudioSource::group),
  // 0..1; every group is at 1 until set. A change reaches the sources playing now too.
  void set_master_gain(float gain);
  float master_gain() const { return master_gain_; }
  void set_group_gain(const std::string& group, float gain);
  float group_gain(const std::string& group) const;

  // The stereo samples mixed after the latest frame (a Mixed output's; empty for the others).
  virtual std::span<const std::int16_t> last_mix() const { return {}; }

  // The game went to the background: every playing sound pauses where it is (the motor's loop
  // too); resume() plays them on from there. A sound started meanwhile plays.
  void suspend();
  void resume();
  bool suspended() const { return suspended_; }

  // Used by AudioSource. attach gives it a voice (0 when none can be made) for the clip of
  // `buffer` and detach takes it back; the voice given may have played before, and set_up sets
  // every property the source uses on it.
  unsigned attach(AudioSource& s, unsigned buffer);
  void detach(AudioSource& s);
  virtual void set_up(AudioSource& s, unsigned buffer) = 0;
  // The source's volume times its group's gain, and its pitch (negative plays as 0).
  virtual void apply_gain(AudioSource& s) = 0;
  virtual void apply_pitch(AudioSource& s) = 0;
  virtual void play(AudioSource& s) = 0;
  virtual void stop(AudioSource& s) = 0;
  virtual bool is_playing(const AudioSource& s) const = 0;

 protected:
  explicit AudioDevice(Engine& engine);
  Engine& engine() const { return engine_; }
  // Each output calls this first in its destructor, while its voices can still be taken back:
  // the sources still alive fall silent.
  void release_sources();
  // The time since the previous call, for outputs that keep time (at most a quarter second: a
  // stall mixes no more than that; a clock gone back counts as none).
  double frame_seconds();
  const std::vector<AudioSource*>& sources() const { return sources_; }
  // The most sources kept room for (a scene plays far fewer at once).
  static constexpr std::size_t kSourceRoom = 64;

 private:
  // A clip's name in the output for decoded samples (0: refused, logged with `source`);
  // `replaced` is the name of the clip it replaces, 0 when it is new.
  virtual unsigned make_clip(const PcmClip& pcm, unsigned replaced, const std::string& source) = 0;
  // A voice for a source and its release (stopped).
  virtual unsigned open_voice(AudioSource& s, unsigned buffer) = 0;
  virtual void close_voice(AudioSource& s) = 0;
  virtual void pause_voice(AudioSource& s) = 0;
  virtual void resume_voice(AudioSource& s) = 0;
  virtual void apply_master_gain() {}
  bool add_clip(const std::string& name, const std::optional<PcmClip>& pcm, const std::string& error,
                const std::string& source);

  Engine& engine_;
  double last_time_ = 0.0;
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
};

}  // namespace rc
