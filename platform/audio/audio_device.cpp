#include "platform/audio/audio_device.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/wav_file.hpp"

namespace rc {

namespace {

// A frame longer than this (a stall, a breakpoint) mixes no more than this much.
constexpr double kMaxMixSeconds = 0.25;

struct Loopback {
  ALCdevice* device = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
};

Loopback open_loopback(Log& log) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    log.error("Audio: OpenAL has no loopback device");
    return {};
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = open && render ? open(nullptr) : nullptr;
  if (!device) log.error("Audio: cannot open the loopback device");
  return {device, render};
}

// A speaker device is held still from before its context starts it until the sources have been
// played once to stock OpenAL's property records (see stock_property_records): its mixer then
// takes none of them back meanwhile, and holding a device that never ran costs nothing.
struct DevicePause {
  LPALCDEVICEPAUSESOFT pause = nullptr;
  LPALCDEVICERESUMESOFT resume = nullptr;
  void hold(ALCdevice* device) {
    if (!alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) return;
    pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
    resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    if (pause && resume)
      pause(device);
    else
      resume = nullptr;
  }
  void release(ALCdevice* device) const {
    if (resume) resume(device);
  }
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(Engine& engine, AudioOutput output) {
  Log& log = engine.log();
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  DevicePause held;
  if (output == AudioOutput::Speaker) {
    device = alcOpenDevice(nullptr);
    if (device) held.hold(device);
    if (device) context = alcCreateContext(device, nullptr);
    if (!context) {
      if (device) alcCloseDevice(device);
      device = nullptr;
      log.info("Audio: no sound device, using the null output");
    }
  }
  if (!context && output != AudioOutput::Mixed)
    return std::make_unique<AudioDevice>(Key(), engine, nullptr, nullptr, true);
  Loopback loop;
  if (!context) {
    loop = open_loopback(log);
    if (!loop.device) return nullptr;
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_SHORT_SOFT,
                            ALC_FREQUENCY,
                            kLoopbackRate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            ALC_OUTPUT_LIMITER_SOFT,
                            ALC_FALSE,
                            0};
    device = loop.device;
    context = alcCreateContext(device, attrs);
    if (!context) {
      log.error("Audio: cannot create a context on the loopback device");
      alcCloseDevice(device);
      return nullptr;
    }
  }
  alcMakeContextCurrent(context);
  auto out = std::make_unique<AudioDevice>(Key(), engine, device, context, loop.device != nullptr);
  if (!loop.device) held.release(device);
  if (output == AudioOutput::Mixed) out->render_ = loop.render;
  return out;
}

namespace {
// Sources made with the device, and the most kept for reuse (a scene plays far fewer at once).
constexpr ALsizei kStockedSources = 16;
constexpr std::size_t kSourceRoom = 64;
}  // namespace

AudioDevice::AudioDevice(Key, Engine& engine, ALCdevice* device, ALCcontext* context, bool loopback)
    : engine_(engine), device_(device), context_(context), loopback_(loopback), last_time_(engine.unscaled_time()) {
  engine_.set_service<AudioDevice>(this);
  engine_.add_listener(FramePhase::Audio, this);
  sources_.reserve(kSourceRoom);
  free_.reserve(kSourceRoom);
  if (!context_) return;
  ALuint made[kStockedSources] = {};
  alGetError();
  alGenSources(kStockedSources, made);
  if (alGetError() == AL_NO_ERROR)
    for (const ALuint s : made) free_.push_back({s, 0});
  if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
    defer_updates_ = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
    process_updates_ = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
    if (!defer_updates_ || !process_updates_) defer_updates_ = process_updates_ = nullptr;
  }
  stock_property_records();
}

// OpenAL Soft hands the changed properties of a playing source, and of the listener, to its mixer
// in records taken from free lists; it makes a new one when a list is empty and keeps every one
// for the context's life. A voice that has played holds one until it plays again (always,
// while nothing mixes), so the first time more sounds play at once than ever
// before, a property change in play would allocate. Playing every stocked source at once
// (silence at no gain, before the device runs), changing one of them once and the listener
// twice leaves a record for each voice and the listener and one spare of each kind: up to that
// many sounds at once (less one while a speaker's mixer holds one) take no new record.
void AudioDevice::stock_property_records() {
  if (free_.empty()) return;
  alGetError();
  ALuint silence = 0;
  alGenBuffers(1, &silence);
  const std::int16_t samples[16] = {};
  alBufferData(silence, AL_FORMAT_MONO16, samples, sizeof samples, kLoopbackRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &silence);
    return;
  }
  ALuint sources[kStockedSources] = {};
  ALsizei n = 0;
  for (const FreeSource& f : free_) {
    sources[n++] = f.source;
    alSourcef(f.source, AL_GAIN, 0.0f);
    alSourcei(f.source, AL_BUFFER, ALint(silence));
  }
  alSourcePlayv(n, sources);
  alSourcef(sources[0], AL_GAIN, 0.0f);
  ALfloat gain = 1.0f;
  alGetListenerf(AL_GAIN, &gain);
  alListenerf(AL_GAIN, gain);
  alListenerf(AL_GAIN, gain);
  alSourceStopv(n, sources);
  alSourceRewindv(n, sources);
  for (ALsizei i = 0; i < n; ++i) {
    alSourcei(sources[i], AL_BUFFER, 0);
    alSourcef(sources[i], AL_GAIN, 1.0f);
  }
  alDeleteBuffers(1, &silence);
  alGetError();
}

void AudioDevice::set_master_gain(float gain) {
  master_gain_ = std::clamp(gain, 0.0f, 1.0f);
  if (context_) alListenerf(AL_GAIN, master_gain_);
}

void AudioDevice::set_group_gain(const std::string& group, float gain) {
  group_gains_[group] = std::clamp(gain, 0.0f, 1.0f);
  for (AudioSource* s : sources_)
    if (s->group == group) s->apply_gain();
}

float AudioDevice::group_gain(const std::string& group) const {
  const auto it = group_gains_.find(group);
  return it == group_gains_.end() ? 1.0f : it->second;
}

AudioDevice::~AudioDevice() {
  engine_.remove_listener(this);
  if (engine_.find_service<AudioDevice>() == this) engine_.set_service<AudioDevice>(nullptr);
  if (context_) alcMakeContextCurrent(context_);
  for (AudioSource* s : std::vector<AudioSource*>(sources_)) s->release_device();
  if (!context_) return;
  for (const FreeSource& f : free_) alDeleteSources(1, &f.source);
  for (const auto& [name, clip] : clips_) alDeleteBuffers(1, &clip.buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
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
  const double frames = double(pcm->samples.size()) / double(std::max(pcm->channels, 1));
  const double seconds = pcm->rate > 0 ? frames / double(pcm->rate) : 0.0;
  if (!context_) {
    clips_[name] = {++silent_names_, seconds};
    return true;
  }
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  alBufferData(buffer, pcm->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm->samples.data(),
               ALsizei(pcm->samples.size() * sizeof(std::int16_t)), pcm->rate);
  if (alGetError() != AL_NO_ERROR) {
    engine_.log().error("Audio: OpenAL refused the samples of " + source);
    alDeleteBuffers(1, &buffer);
    return false;
  }
  if (auto it = clips_.find(name); it != clips_.end()) {
    for (FreeSource& f : free_) {
      if (f.buffer != it->second.buffer) continue;
      alSourcei(f.source, AL_BUFFER, 0);
      f.buffer = 0;
    }
    alDeleteBuffers(1, &it->second.buffer);
  }
  // A free source holds each clip from the start, so the clip's first sound in play sets none.
  for (FreeSource& f : free_) {
    if (f.buffer != 0) continue;
    alSourcei(f.source, AL_BUFFER, ALint(buffer));
    f.buffer = buffer;
    break;
  }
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
  if (!context_) {
    sources_.push_back(&s);
    return ++silent_names_;
  }
  ALuint source = 0;
  if (!free_.empty()) {
    // One holding this clip, else one holding none, else any.
    auto it = std::find_if(free_.begin(), free_.end(), [&](const FreeSource& f) { return f.buffer == buffer; });
    if (it == free_.end())
      it = std::find_if(free_.begin(), free_.end(), [](const FreeSource& f) { return f.buffer == 0; });
    if (it == free_.end()) it = free_.end() - 1;
    source = it->source;
    free_.erase(it);
  } else {
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
      engine_.log().error("Audio: no more sound sources");
      return 0;
    }
  }
  sources_.push_back(&s);
  return source;
}

void AudioDevice::detach(AudioSource& s) {
  if (const ALuint source = s.al_source(); source && context_) {
    alSourceStop(source);
    if (free_.size() < kSourceRoom) {
      alSourceRewind(source);
      ALint buffer = 0;
      alGetSourcei(source, AL_BUFFER, &buffer);
      free_.push_back({source, ALuint(buffer)});
    } else {
      alDeleteSources(1, &source);
    }
  }
  std::erase(sources_, &s);
  std::erase(paused_, &s);
}

void AudioDevice::suspend() {
  if (suspended_) return;
  suspended_ = true;
  for (AudioSource* s : sources_) {
    if (!s->is_playing()) continue;
    if (context_)
      alSourcePause(s->al_source());
    else
      s->playing_ = false;
    paused_.push_back(s);
  }
}

void AudioDevice::resume() {
  if (!suspended_) return;
  suspended_ = false;
  for (AudioSource* s : paused_) {
    if (context_)
      alSourcePlay(s->al_source());  // a paused source plays on from where it stopped
    else
      s->playing_ = true;
  }
  paused_.clear();
}

void AudioDevice::after_frame() {
  if (context_) follow_objects();

  if (!loopback_) return;
  // The time this frame took, so sounds last as long as they would be heard.
  const double now = engine_.unscaled_time();
  // A step that is not a positive number (a clock gone wrong) counts as none rather than a size.
  const double step = now - last_time_;
  const double seconds = step > 0.0 ? std::min(step, kMaxMixSeconds) : 0.0;
  last_time_ = now;
  if (!render_) {
    advance_silently(seconds);
    return;
  }
  pending_frames_ += seconds * kLoopbackRate;
  const int frames = int(std::floor(pending_frames_));
  pending_frames_ -= frames;
  mix_.resize(std::size_t(frames) * 2);
  if (frames > 0) render_(device_, mix_.data(), frames);
}

void AudioDevice::follow_objects() {
  // The listener's and the sources' new positions go to the mixer together, one record each,
  // while the mixer waits: it never holds one of the records the changes need.
  if (defer_updates_) defer_updates_();
  const AudioListener* listener = AudioListener::instance.get();
  if (listener && listener->enabled()) {
    const Transform& t = listener->transform();
    const vec3 p = t.position(), f = t.forward(), u = t.up();
    // OpenAL is right-handed with the listener looking down -z; the scene is left-handed with
    // z forward, so z flips on the way in.
    const ALfloat orientation[] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListener3f(AL_POSITION, p.x, p.y, -p.z);
    alListenerfv(AL_ORIENTATION, orientation);
  }
  for (AudioSource* s : sources_) {
    if (!s->spatial || !s->al_source()) continue;
    const vec3 p = s->transform().position();
    alSource3f(s->al_source(), AL_POSITION, p.x, p.y, -p.z);
  }
  if (process_updates_) process_updates_();
}

void AudioDevice::advance_silently(double seconds) {
  for (AudioSource* s : sources_) {
    if (!s->is_playing()) continue;
    s->played_ += seconds * double(std::max(s->pitch(), 0.0f));
    if (!s->loop && s->played_ >= s->clip_seconds_) s->playing_ = false;
  }
}

}  // namespace rc
