#pragma once
// A run's recording: what the flight depends on (the seed, the first scene, the settings, the
// save as it was at the start) and every input call frame by frame, with each frame's length.
// The simulation is deterministic, so playing the calls back through the same frames flies
// the same flight to the last bit.
//
// The file is binary and little-endian: "RCFLREC\0", the format (u16), the game's version, the
// header, then a stream of tagged records (an input call, the start of a frame with or without
// a new length, the end), and an FNV-1a hash of everything before it (u64).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/input/input_call.hpp"
#include "platform/prefs/pref_store.hpp"

namespace rc {

struct RecordedFrame {
  double dt = 0.0;
  std::vector<InputCall> calls;  // made during this frame, in order
};

struct Recording {
  static constexpr std::uint16_t kFormat = 1;
  std::string game_version;
  std::uint64_t seed = 0;
  std::string scene;
  bool dev = false;
  std::map<std::string, std::string> settings;
  std::vector<PrefEntry> save;
  std::vector<InputCall> before_start;  // calls made before the first frame (the window's size)
  std::vector<RecordedFrame> frames;
};

// Builds a recording's bytes as the run goes: the header at once, then calls and frames
// appended without a copy of what came before.
class RecordingWriter {
 public:
  explicit RecordingWriter(const Recording& header);
  void begin_frame(double dt);
  void add(const InputCall& call);
  std::uint64_t frames() const { return frames_; }
  // The whole file: the stream closed and hashed (the writer stays usable for more frames).
  std::string finish() const;

 private:
  std::string bytes_;
  double dt_ = -1.0;
  std::uint64_t frames_ = 0;
};

std::string encode_recording(const Recording& r);
// False with the reason in `why` (one line) for a file that is not a recording of this game's
// format and version, or one damaged or cut short.
bool decode_recording(const std::string& bytes, Recording& out, std::string& why);
// Reads a file of at most 256 MiB and decodes it; false with the reason in `why`.
bool read_recording(const std::string& path, Recording& out, std::string& why);

}  // namespace rc
