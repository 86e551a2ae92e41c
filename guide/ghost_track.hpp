#pragma once
// The best flight of a mission as its ghost flies it again: the airplane's pose at every
// physics step from the first step it flew in, and the time of each ring reached. The poses are
// the simulation's own floats, so the ghost is exactly where the airplane was.
//
// The file is little-endian: "RCGHOST\0", the format (u16), the mission (i32), the count of ring
// times and of poses (u32 each), the ring times (f32 seconds), the poses (7 f32: position and
// rotation x y z w), and an FNV-1a hash (u64) of everything before it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math.hpp"

namespace rc {

struct GhostPose {
  vec3 position{0.0f};
  quat rotation = quat_identity();
};

struct GhostTrack {
  static constexpr std::uint16_t kFormat = 1;
  int mission = 0;
  std::vector<float> rings;  // seconds from the first step to each ring, in order
  std::vector<GhostPose> poses;

  // The flight's length: the last pose's time.
  float seconds(float step) const { return float(poses.size()) * step; }
};

// The file a mission's ghost is kept in.
std::string ghost_file_name(int mission);
std::string encode_ghost(const GhostTrack& t);
// False with the reason in `why` for bytes that are not a whole ghost of this format.
bool decode_ghost(const std::string& bytes, GhostTrack& out, std::string& why);

}  // namespace rc
