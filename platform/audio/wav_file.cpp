#include "platform/audio/wav_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace rc {

// The game's own reader (RIFF/WAVE with integer or float PCM) rather than SDL's: a headless run
// loads its clips without loading the window library.
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint32_t le(std::string_view b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(b[at + std::size_t(i)]);
  return v;
}

struct WavFormat {
  std::uint16_t tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

// One sample as -1..1 (float) or as a 16-bit value, whichever the stored form gives exactly.
std::int16_t sample16(std::string_view b, std::size_t at, const WavFormat& f) {
  if (f.tag == kFormatFloat) {
    double v = 0;
    if (f.bits == 32) {
      float x;
      const std::uint32_t u = le(b, at, 4);
      std::memcpy(&x, &u, 4);
      v = x;
    } else {
      const std::uint64_t u = std::uint64_t(le(b, at, 4)) | (std::uint64_t(le(b, at + 4, 4)) << 32);
      std::memcpy(&v, &u, 8);
    }
    if (!std::isfinite(v)) v = 0;
    return std::int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
  }
  switch (f.bits) {
    case 8:
      return std::int16_t((int(std::uint8_t(b[at])) - 128) * 256);  // 8-bit WAV samples are unsigned
    case 16:
      return std::int16_t(le(b, at, 2));
    default:  // 24 and 32 bits: the top 16 bits
      return std::int16_t(le(b, at + std::size_t(f.bits / 8 - 2), 2));
  }
}

bool supported(const WavFormat& f) {
  if (f.channels < 1 || f.rate < 1) return false;
  if (f.tag == kFormatPcm) return f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
  return f.tag == kFormatFloat && (f.bits == 32 || f.bits == 64);
}

}  // namespace

std::optional<PcmClip> read_wav_bytes(std::string_view b, std::string& error) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  std::optional<WavFormat> format;
  std::string_view data;
  bool has_data = false;
  for (std::size_t at = 12; at + 8 <= b.size() && !has_data;) {
    const std::string_view id = b.substr(at, 4);
    const std::size_t size = le(b, at + 4, 4);
    const std::size_t body = at + 8;
    // A data chunk that claims more than the file holds keeps what is there.
    const std::size_t held = std::min(size, b.size() - body);
    if (id == "fmt " && held >= 16) {
      WavFormat f{std::uint16_t(le(b, body, 2)), int(le(b, body + 2, 2)), int(le(b, body + 4, 4)),
                  int(le(b, body + 14, 2))};
      if (f.tag == kFormatExtensible && held >= 26) f.tag = std::uint16_t(le(b, body + 24, 2));
      format = f;
    } else if (id == "data") {
      data = b.substr(body, held);
      has_data = true;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!format) {
    error = "no format chunk";
    return std::nullopt;
  }
  if (!supported(*format)) {
    error = "unsupported WAV format (tag " + std::to_string(format->tag) + ", " + std::to_string(format->bits) +
            " bits, " + std::to_string(format->channels) + " channels)";
    return std::nullopt;
  }
  const std::size_t width = std::size_t(format->bits / 8);
  const std::size_t frame = width * std::size_t(format->channels);
  // A truncated chunk can end inside a sample frame: whole frames only.
  const std::size_t frames = data.size() / frame;
  if (frames == 0) {
    error = "no samples";
    return std::nullopt;
  }

  // OpenAL gets 16-bit mono or stereo: more channels keep the front left and right.
  PcmClip clip;
  clip.channels = std::min(format->channels, 2);
  clip.rate = format->rate;
  clip.samples.resize(frames * std::size_t(clip.channels));
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < clip.channels; ++c)
      clip.samples[i * std::size_t(clip.channels) + std::size_t(c)] =
          sample16(data, i * frame + std::size_t(c) * width, *format);
  return clip;
}

std::optional<PcmClip> read_wav(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return std::nullopt;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    error = "cannot read the file";
    return std::nullopt;
  }
  return read_wav_bytes(bytes, error);
}

}  // namespace rc
