#include "platform/audio/wav_file.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace rc {

namespace {
struct WavFree {
  void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};

// Decodes from the stream and closes it.
std::optional<PcmClip> read_wav_rw(SDL_RWops* rw, std::string& error) {
  SDL_AudioSpec format{};
  Uint8* raw = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &format, &raw, &length)) {
    error = SDL_GetError();
    return std::nullopt;
  }
  std::unique_ptr<Uint8, WavFree> data(raw);
  // A truncated chunk can end inside a sample frame; the converter takes whole frames only.
  const Uint32 frame = Uint32(SDL_AUDIO_BITSIZE(format.format) / 8) * Uint32(std::max<int>(format.channels, 1));
  length = frame > 0 ? length - length % frame : 0;
  if (!data || length == 0) {
    error = "no samples";
    return std::nullopt;
  }

  // Whatever the file holds (8-bit, float, surround), OpenAL gets 16-bit mono or stereo.
  const int channels = std::min<int>(format.channels, 2);
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, Uint8(channels), format.freq) <
      0) {
    error = SDL_GetError();
    return std::nullopt;
  }
  std::vector<Uint8> work(std::size_t(length) * std::size_t(std::max(cvt.len_mult, 1)));
  std::memcpy(work.data(), data.get(), length);
  cvt.buf = work.data();
  cvt.len = int(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = SDL_GetError();
    return std::nullopt;
  }
  const std::size_t bytes = cvt.needed ? std::size_t(cvt.len_cvt) : length;

  PcmClip clip;
  clip.channels = channels;
  clip.rate = format.freq;
  clip.samples.resize(bytes / sizeof(std::int16_t));
  std::memcpy(clip.samples.data(), work.data(), clip.samples.size() * sizeof(std::int16_t));
  if (clip.samples.empty()) {
    error = "no samples";
    return std::nullopt;
  }
  return clip;
}

}  // namespace

std::optional<PcmClip> read_wav(const std::filesystem::path& file, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) {
    error = SDL_GetError();
    return std::nullopt;
  }
  return read_wav_rw(rw, error);
}

std::optional<PcmClip> read_wav_bytes(std::string_view bytes, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(std::min<std::size_t>(bytes.size(), 1u << 30)));
  if (!rw) {
    error = SDL_GetError();
    return std::nullopt;
  }
  return read_wav_rw(rw, error);
}

}  // namespace rc
