#pragma once
// How SDL's devices become the game's input: gamepad sticks through a dead zone, and SDL's
// (touch, finger) pairs as the small pointer ids the game counts from 1.
#include <cstdint>
#include <map>
#include <utility>

namespace rc {

inline constexpr int kStickDeadZone = 8000;

// A raw stick axis (-32768..32767) as -1..1: 0 inside the dead zone, then rising evenly to 1.
float stick_value(int raw);

class FingerIds {
 public:
  // The pointer id of a finger, given the lowest free id when it first goes down.
  int down(std::int64_t touch, std::int64_t finger);
  // The id of a finger that is down, or 0 when it is unknown.
  int find(std::int64_t touch, std::int64_t finger) const;
  // Frees the finger's id; answers it (0 when unknown).
  int up(std::int64_t touch, std::int64_t finger);

 private:
  std::map<std::pair<std::int64_t, std::int64_t>, int> ids_;
};

}  // namespace rc
