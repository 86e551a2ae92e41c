#pragma once
// A decoded picture in memory: 8-bit RGBA rows from the top down, with no GPU object behind it,
// so it can be made on any thread and shown by whichever renderer is plugged in.
#include <cstdint>
#include <vector>

namespace rc {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

}  // namespace rc
