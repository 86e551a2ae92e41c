#pragma once
// Reads a WAV file into 16-bit samples that OpenAL takes as they are (mono or stereo).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

struct PcmClip {
  int channels = 1;                   // 1 or 2
  int rate = 0;                       // samples per second
  std::vector<std::int16_t> samples;  // interleaved
};

// Null with the reason in `error` when the file is missing or not a PCM WAV (integer or float samples).
std::optional<PcmClip> read_wav(const std::filesystem::path& file, std::string& error);
// The same from a WAV file's bytes (content read from an archive or a phone's assets).
std::optional<PcmClip> read_wav_bytes(std::string_view bytes, std::string& error);

}  // namespace rc
