/*
 * Keeps the part of sound output that does not depend on the backend: the clip table, the group
 * gains, the attached sources and the suspend state. Clips pass through add_clip, which has the
 * output's make_clip turn samples into a buffer number and stores it with the clip's length. A
 * source attaches to get a voice, and the lists here hold plain pointers to it until it detaches.
 * An output's destructor has to run release_sources itself, since closing voices needs its own
 * overrides.
 */
#include "platform/audio/audio_device.hpp"

#include <algorithm>

#include "platform/audio/audio_source.hpp"
#include "platform/audio/openal_output.hpp"
#include "platform/audio/silent_output.hpp"
#include "platform/audio/wav_file.hpp"

namespace rc {

namespace {
// A frame longer than this (a stall, a breakpoint) mixes no more than this much.
constexpr double kMaxMixSeconds = 0.25;
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(Engine& engine, AudioOutput output) {
  if (output == AudioOutput::Silent) return std::make_unique<SilentOutput>(engine);
  if (output == AudioOutput::Speaker) {
    if (auto speaker = OpenAlOutput::open_speaker(engine)) return speaker;
    engine.log().info("Audio: no sound device, using the null output");
    return std::make_unique<SilentOutput>(engine);
  }
  return OpenAlOutput::open_mixed(engine);
}

AudioDevice::AudioDevice(Engine& engine) : engine_(engine), last_time_(engine.unscaled_time()) {
  engine_.set_service<AudioDevice>(this);
  engine_.add_listener(FramePhase::Audio, this);
  sources_.reserve(kSourceRoom);
}

AudioDevice::~AudioDevice() {
  engine_.remove_listener(this);
  if (engine_.find_service<AudioDevice>() == this) engine_.set_service<AudioDevice>(nullptr);
}

void AudioDevice::release_sources() {
  engine_.remove_listener(this);
  if (engine_.find_service<AudioDevice>() == this) engine_.set_service<AudioDevice>(nullptr);
  // Walks a copy, because release_device calls detach, which erases from sources_.
  for (AudioSource* s : std::vector<AudioSource*>(sources_)) s->release_device();
}

double AudioDevice::frame_seconds() {
  const double now = engine_.unscaled_time();
  const double step = now - last_time_;
  // The clock is stored before the clamp, so the excess is dropped, not carried over: going from
  // 10.0 to 10.4 gives 0.25, and the next call measures from 10.4.
  last_time_ = now;
  return step > 0.0 ? std::min(step, kMaxMixSeconds) : 0.0;
}

void AudioDevice::set_master_gain(float gain) {
  master_gain_ = std::clamp(gain, 0.0f, 1.0f);
  apply_master_gain();
}

void AudioDevice::set_group_gain(const std::string& group, float gain) {
  // Stored first, since an output may read it back through group_gain when apply_gain runs below;
  // sources set up later find it too.
  group_gains_[group] = std::clamp(gain, 0.0f, 1.0f);
  for (AudioSource* s : sources_)
    if (s->group == group) apply_gain(*s);
}

float AudioDevice::group_gain(const std::string& group) const {
  const auto it = group_gains_.find(group);
  return it == group_gains_.end() ? 1.0f : it->second;
}

int AudioDevice::load_clips(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    engine_.log().error("Audio: no sound folder " + dir.string());
    return 0;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".wav") files.push_back(e.path());
  // Directory order is unspecified, so sorting makes the load order repeatable.
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const auto& f : files) loaded += load_clip(f.stem().string(), f) ? 1 : 0;
  return loaded;
}

bool AudioDevice::load_clip(const std::string& name, const std::filesystem::path& file) {
  std::string error;
  auto pcm = read_wav(file, error);
  return add_clip(name, pcm, error, file.string());
}

bool AudioDevice::load_clip_bytes(const std::string& name, std::string_view bytes, const std::string& source) {
  std::string error;
  auto pcm = read_wav_bytes(bytes, error);
  return add_clip(name, pcm, error, source);
}

bool AudioDevice::add_clip(const std::string& name, const std::optional<PcmClip>& pcm, const std::string& error,
                           const std::string& source) {
  if (!pcm) {
    engine_.log().error("Audio: cannot read " + source + ": " + error);
    return false;
  }
  // Samples are interleaved: 44100 of them in 2 channels are 22050 frames, one second at a rate of
  // 22050.
  const double frames = double(pcm->samples.size()) / double(std::max(pcm->channels, 1));
  const double seconds = pcm->rate > 0 ? frames / double(pcm->rate) : 0.0;
  const auto it = clips_.find(name);
  const unsigned buffer = make_clip(*pcm, it == clips_.end() ? 0 : it->second.buffer, source);
  // On refusal the name keeps its earlier entry, if it had one.
  if (!buffer) return false;
  clips_[name] = {buffer, seconds};
  return true;
}

unsigned AudioDevice::clip_buffer(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? 0 : it->second.buffer;
}

double AudioDevice::clip_seconds(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? 0.0 : it->second.seconds;
}

unsigned AudioDevice::attach(AudioSource& s, unsigned buffer) {
  const unsigned voice = open_voice(s, buffer);
  if (voice) sources_.push_back(&s);
  return voice;
}

void AudioDevice::detach(AudioSource& s) {
  // The voice is closed while the source still knows its number; erasing from paused_ as well
  // keeps resume() from using a source that is gone.
  close_voice(s);
  std::erase(sources_, &s);
  std::erase(paused_, &s);
}

void AudioDevice::suspend() {
  if (suspended_) return;
  suspended_ = true;
  for (AudioSource* s : sources_) {
    // Only sources playing now are listed, so resume() does not start ones that had already
    // stopped by then.
    if (!is_playing(*s)) continue;
    pause_voice(*s);
    paused_.push_back(s);
  }
}

void AudioDevice::resume() {
  if (!suspended_) return;
  suspended_ = false;
  for (AudioSource* s : paused_) resume_voice(*s);
  paused_.clear();
}

}  // namespace rc
