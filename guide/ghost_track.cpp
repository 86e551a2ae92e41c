/*
 * Packs a ghost flight into a byte string and unpacks it again. Writing appends the magic, the
 * counts, the ring times and the poses, then a hash of all of them. Reading goes the other way
 * round: it checks magic and hash first, then the header, then that the length fits the counts,
 * and only then fills a track. Both sides must keep the same field order and widths, because
 * nothing in the bytes names a field.
 */
#include "guide/ghost_track.hpp"

#include <bit>
#include <cstring>

namespace rc {

namespace {

constexpr char kGhostMagic[8] = {'R', 'C', 'G', 'H', 'O', 'S', 'T', '\0'};
// A mission's countdown is at most minutes long: a larger count is a damaged file.
constexpr std::uint32_t kMaxGhostPoses = 1u << 20, kMaxGhostRings = 4096;

std::uint64_t ghost_hash(const char* p, std::size_t n) {
  std::uint64_t h = 1469598103934665603ull;
  // The cast to an unsigned byte matters where char is signed: without it, bytes above 127 would
  // sign-extend and change the upper bits of the hash.
  for (std::size_t i = 0; i < n; ++i) h = (h ^ std::uint8_t(p[i])) * 1099511628211ull;
  return h;
}

template <class T>
void put(std::string& out, T v) {
  static_assert(std::endian::native == std::endian::little, "the file is little-endian");
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  out.append(b, sizeof v);
}

class GhostReader {
 public:
  GhostReader(const std::string& s, std::size_t end) : s_(s), end_(end) {}
  template <class T>
  bool get(T& v) {
    // Comparing what is left, rather than adding to at_, cannot wrap, since at_ never passes end_.
    if (end_ - at_ < sizeof v) return false;
    std::memcpy(&v, s_.data() + at_, sizeof v);
    at_ += sizeof v;
    return true;
  }
  std::size_t left() const { return end_ - at_; }

 private:
  const std::string& s_;
  // Reading starts behind the magic, so the caller must have checked that end_ is at least 8.
  std::size_t end_, at_ = sizeof kGhostMagic;
};

}  // namespace

std::string ghost_file_name(int mission) { return "mission" + std::to_string(mission) + ".rcghost"; }

std::string encode_ghost(const GhostTrack& t) {
  std::string out(kGhostMagic, sizeof kGhostMagic);
  // Each ring is one float (4 bytes) and each pose seven (28). The 64 leaves room for the magic,
  // the header and the hash.
  out.reserve(64 + t.rings.size() * 4 + t.poses.size() * 28);
  put(out, GhostTrack::kFormat);
  put(out, std::int32_t(t.mission));
  put(out, std::uint32_t(t.rings.size()));
  put(out, std::uint32_t(t.poses.size()));
  for (float r : t.rings) put(out, r);
  for (const GhostPose& p : t.poses) {
    for (int i = 0; i < 3; ++i) put(out, p.position[i]);
    put(out, p.rotation.x);
    put(out, p.rotation.y);
    put(out, p.rotation.z);
    put(out, p.rotation.w);
  }
  // The arguments are evaluated before put appends, so the hash covers everything but itself.
  put(out, ghost_hash(out.data(), out.size()));
  return out;
}

bool decode_ghost(const std::string& bytes, GhostTrack& out, std::string& why) {
  // The smallest size let through is 16 bytes, magic plus hash, which keeps the subtraction below
  // from wrapping.
  if (bytes.size() < sizeof kGhostMagic + 8 || std::memcmp(bytes.data(), kGhostMagic, sizeof kGhostMagic) != 0) {
    why = "not a ghost file";
    return false;
  }
  const std::size_t body = bytes.size() - 8;
  std::uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + body, 8);
  if (stored != ghost_hash(bytes.data(), body)) {
    why = "damaged (its hash does not match)";
    return false;
  }
  GhostReader in(bytes, body);
  std::uint16_t format = 0;
  std::int32_t mission = 0;
  std::uint32_t rings = 0, poses = 0;
  if (!in.get(format) || !in.get(mission) || !in.get(rings) || !in.get(poses)) {
    why = "cut short";
    return false;
  }
  if (format != GhostTrack::kFormat) {
    why = "of another format (" + std::to_string(format) + ")";
    return false;
  }
  // The remaining bytes must match the counts exactly: 2 rings and 3 poses need 8 + 84 = 92.
  // Checking this before the resizes keeps a wrong count from allocating memory, and lets the
  // reads below ignore get's result.
  if (rings > kMaxGhostRings || poses > kMaxGhostPoses ||
      in.left() != std::size_t(rings) * 4 + std::size_t(poses) * 28) {
    why = "of the wrong length";
    return false;
  }
  // Filled apart from `out`, so a failed decode leaves the caller's track as it was.
  GhostTrack t;
  t.mission = mission;
  t.rings.resize(rings);
  for (float& r : t.rings) in.get(r);
  t.poses.resize(poses);
  for (GhostPose& p : t.poses) {
    in.get(p.position.x);
    in.get(p.position.y);
    in.get(p.position.z);
    in.get(p.rotation.x);
    in.get(p.rotation.y);
    in.get(p.rotation.z);
    in.get(p.rotation.w);
  }
  out = std::move(t);
  return true;
}

}  // namespace rc
