/*
 * Plays nothing but keeps a record for an open source in voices_, found by the source's address,
 * and moves it by frame time. open_voice adds the record, set_up gives it the clip's length, play
 * starts it at zero, and after_frame advances it and ends one-shots. For a source without a record
 * these calls change nothing.
 */
#include "platform/audio/silent_output.hpp"

#include <algorithm>

#include "platform/audio/audio_source.hpp"

namespace rc {

SilentOutput::SilentOutput(Engine& engine) : AudioDevice(engine) { voices_.reserve(kSourceRoom); }

// Virtual calls no longer reach this class from the base destructor, so the release has to happen
// here.
SilentOutput::~SilentOutput() { release_sources(); }

unsigned SilentOutput::make_clip(const PcmClip&, unsigned, const std::string&) { return ++names_; }

SilentOutput::Voice* SilentOutput::voice(const AudioSource& s) {
  const auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == &s; });
  return it == voices_.end() ? nullptr : &*it;
}

const SilentOutput::Voice* SilentOutput::voice(const AudioSource& s) const {
  return const_cast<SilentOutput*>(this)->voice(s);
}

unsigned SilentOutput::open_voice(AudioSource& s, unsigned) {
  voices_.push_back({&s});
  return ++names_;
}

void SilentOutput::close_voice(AudioSource& s) {
  std::erase_if(voices_, [&](const Voice& v) { return v.source == &s; });
}

void SilentOutput::set_up(AudioSource& s, unsigned) {
  if (Voice* v = voice(s)) v->seconds = clip_seconds(s.clip);
}

void SilentOutput::play(AudioSource& s) {
  Voice* v = voice(s);
  if (!v) return;
  v->played = 0.0;
  v->playing = v->seconds > 0.0;  // as in OpenAL, a source without samples stops at once
}

void SilentOutput::stop(AudioSource& s) {
  if (Voice* v = voice(s)) v->playing = false;
}

bool SilentOutput::is_playing(const AudioSource& s) const {
  const Voice* v = voice(s);
  return v && v->playing;
}

// played keeps its value, so resume_voice goes on from the same place.
void SilentOutput::pause_voice(AudioSource& s) { stop(s); }

void SilentOutput::resume_voice(AudioSource& s) {
  if (Voice* v = voice(s)) v->playing = true;
}

void SilentOutput::after_frame() {
  const double seconds = frame_seconds();
  for (Voice& v : voices_) {
    if (!v.playing) continue;
    // At pitch 2 a 3 second clip is over after 1.5 seconds of frames; a negative pitch counts as
    // 0.
    v.played += seconds * double(std::max(v.source->pitch(), 0.0f));
    if (!v.source->loop && v.played >= v.seconds) v.playing = false;
  }
}

}  // namespace rc
