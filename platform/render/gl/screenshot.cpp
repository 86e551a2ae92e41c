/*
 * Reads RGBA pixels back from GL, turns them top row first, and saves pixels of that layout as a
 * PNG through SDL_image. The two functions share no state, just the layout: four bytes a pixel and
 * no padding between rows.
 */
#include "platform/render/gl/screenshot.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <memory>

namespace rc {

std::vector<std::uint8_t> read_pixels(int width, int height) {
  const std::size_t row = std::size_t(width) * 4;
  std::vector<std::uint8_t> bottom_up(row * std::size_t(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  // GL counts rows from the bottom; pictures start at the top.
  std::vector<std::uint8_t> top_down(bottom_up.size());
  // With a height of 3, output row 0 comes from GL's row 2 and output row 2 from row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(bottom_up.begin() + std::ptrdiff_t(row) * (height - 1 - y), row,
                top_down.begin() + std::ptrdiff_t(row) * y);
  // The picture is opaque whatever the UI's blending left in the alpha channel.
  for (std::size_t i = 3; i < top_down.size(); i += 4) top_down[i] = 255;
  return top_down;
}

bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string* error) {
  // The surface below reads width * height * 4 bytes straight from the vector, so a shorter one is
  // refused.
  if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  struct Free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  // The surface borrows the vector's pixels and does not free them; the const_cast is there
  // because SDL takes a non-const pointer.
  std::unique_ptr<SDL_Surface, Free> surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface || IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    if (error) *error = std::string("cannot write ") + path + ": " + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace rc
