#include "platform/audio/openal_output.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"

namespace rc {

namespace {

// Sources made with the device (a scene plays far fewer at once).
constexpr ALsizei kStockedSources = 16;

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

std::unique_ptr<OpenAlOutput> OpenAlOutput::open_speaker(Engine& engine) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  DevicePause held;
  held.hold(device);
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    alcCloseDevice(device);
    return nullptr;
  }
  alcMakeContextCurrent(context);
  auto out = std::make_unique<OpenAlOutput>(Key(), engine, device, context, nullptr);
  held.release(device);
  return out;
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::open_mixed(Engine& engine) {
  Log& log = engine.log();
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    log.error("Audio: OpenAL has no loopback device");
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = open && render ? open(nullptr) : nullptr;
  if (!device) {
    log.error("Audio: cannot open the loopback device");
    return nullptr;
  }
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
  ALCcontext* context = alcCreateContext(device, attrs);
  if (!context) {
    log.error("Audio: cannot create a context on the loopback device");
    alcCloseDevice(device);
    return nullptr;
  }
  alcMakeContextCurrent(context);
  return std::make_unique<OpenAlOutput>(Key(), engine, device, context, render);
}

OpenAlOutput::OpenAlOutput(Key, Engine& engine, ALCdevice* device, ALCcontext* context,
                           void(ALC_APIENTRY* render)(ALCdevice*, ALCvoid*, ALCsizei))
    : AudioDevice(engine), device_(device), context_(context), render_(render) {
  free_.reserve(kSourceRoom);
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

OpenAlOutput::~OpenAlOutput() {
  alcMakeContextCurrent(context_);
  release_sources();
  for (const FreeSource& f : free_) alDeleteSources(1, &f.source);
  for (const unsigned buffer : buffers_) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

// OpenAL Soft hands the changed properties of a playing source, and of the listener, to its mixer
// in records taken from free lists; it makes a new one when a list is empty and keeps every one
// for the context's life. A voice that has played holds one until it plays again (always,
// while nothing mixes), so the first time more sounds play at once than ever
// before, a property change in play would allocate. Playing every stocked source at once
// (silence at no gain, before the device runs), changing one of them once and the listener
// twice leaves a record for each voice and the listener and one spare of each kind: up to that
// many sounds at once (less one while a speaker's mixer holds one) take no new record.
void OpenAlOutput::stock_property_records() {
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

void OpenAlOutput::apply_master_gain() { alListenerf(AL_GAIN, master_gain()); }

unsigned OpenAlOutput::make_clip(const PcmClip& pcm, unsigned replaced, const std::string& source) {
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
               ALsizei(pcm.samples.size() * sizeof(std::int16_t)), pcm.rate);
  if (alGetError() != AL_NO_ERROR) {
    engine().log().error("Audio: OpenAL refused the samples of " + source);
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  if (replaced) {
    for (FreeSource& f : free_) {
      if (f.buffer != replaced) continue;
      alSourcei(f.source, AL_BUFFER, 0);
      f.buffer = 0;
    }
    alDeleteBuffers(1, &replaced);
    std::erase(buffers_, replaced);
  }
  // A free source holds each clip from the start, so the clip's first sound in play sets none.
  for (FreeSource& f : free_) {
    if (f.buffer != 0) continue;
    alSourcei(f.source, AL_BUFFER, ALint(buffer));
    f.buffer = buffer;
    break;
  }
  buffers_.push_back(buffer);
  return buffer;
}

unsigned OpenAlOutput::open_voice(AudioSource&, unsigned buffer) {
  if (!free_.empty()) {
    // One holding this clip, else one holding none, else any.
    auto it = std::find_if(free_.begin(), free_.end(), [&](const FreeSource& f) { return f.buffer == buffer; });
    if (it == free_.end())
      it = std::find_if(free_.begin(), free_.end(), [](const FreeSource& f) { return f.buffer == 0; });
    if (it == free_.end()) it = free_.end() - 1;
    const ALuint source = it->source;
    free_.erase(it);
    return source;
  }
  ALuint source = 0;
  alGetError();
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    engine().log().error("Audio: no more sound sources");
    return 0;
  }
  return source;
}

void OpenAlOutput::close_voice(AudioSource& s) {
  const ALuint source = s.al_source();
  if (!source) return;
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

void OpenAlOutput::set_up(AudioSource& s, unsigned buffer) {
  const ALuint source = s.al_source();
  // A reused source may hold this buffer already; setting it again would allocate.
  ALint held = 0;
  alGetSourcei(source, AL_BUFFER, &held);
  if (ALuint(held) != buffer) alSourcei(source, AL_BUFFER, ALint(buffer));
  alSourcei(source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  apply_gain(s);
  alSourcei(source, AL_SOURCE_RELATIVE, s.spatial ? AL_FALSE : AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  apply_pitch(s);
}

void OpenAlOutput::apply_gain(AudioSource& s) {
  alSourcef(s.al_source(), AL_GAIN, std::max(s.volume, 0.0f) * group_gain(s.group));
}

void OpenAlOutput::apply_pitch(AudioSource& s) { alSourcef(s.al_source(), AL_PITCH, std::max(s.pitch(), 0.0f)); }

void OpenAlOutput::play(AudioSource& s) { alSourcePlay(s.al_source()); }

void OpenAlOutput::stop(AudioSource& s) { alSourceStop(s.al_source()); }

bool OpenAlOutput::is_playing(const AudioSource& s) const {
  ALint state = AL_STOPPED;
  alGetSourcei(s.al_source(), AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void OpenAlOutput::pause_voice(AudioSource& s) { alSourcePause(s.al_source()); }

// A paused source plays on from where it stopped.
void OpenAlOutput::resume_voice(AudioSource& s) { alSourcePlay(s.al_source()); }

void OpenAlOutput::after_frame() {
  follow_objects();
  if (!render_) return;
  // The time this frame took, so sounds last as long as they would be heard.
  pending_frames_ += frame_seconds() * kLoopbackRate;
  const int frames = int(std::floor(pending_frames_));
  pending_frames_ -= frames;
  mix_.resize(std::size_t(frames) * 2);
  if (frames > 0) render_(device_, mix_.data(), frames);
}

void OpenAlOutput::follow_objects() {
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
  for (const AudioSource* s : sources()) {
    if (!s->spatial || !s->al_source()) continue;
    const vec3 p = s->transform().position();
    alSource3f(s->al_source(), AL_POSITION, p.x, p.y, -p.z);
  }
  if (process_updates_) process_updates_();
}

}  // namespace rc
