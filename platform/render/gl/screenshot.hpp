#pragma once
// Reading back what GL drew and writing it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// RGBA rows of the current read framebuffer, top row first.
std::vector<std::uint8_t> read_pixels(int width, int height);
// Writes top-row-first RGBA pixels as a PNG; false with the reason in `error`.
bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string* error);

}  // namespace rc
