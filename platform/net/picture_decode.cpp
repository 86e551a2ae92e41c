/*
 * Turns the bytes of a PNG or JPEG reply into RGBA pixels, refusing oversized pictures before SDL
 * decodes them. The signature picks the format, and the width and height are read straight from
 * the header and held against the caller's limits. Only then does SDL_image decode, and its size
 * must agree with the header's. Each refusal returns null with the reason in `error`.
 */
#include "platform/net/picture_decode.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <optional>

namespace rc {

namespace {

struct Size {
  long width, height;
};

unsigned byte_at(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
// Big-endian, as both formats store sizes: bytes 07 80 give 7 * 256 + 128 = 1920. The caller
// checks that the bytes exist.
long be16(std::string_view b, std::size_t i) { return long(byte_at(b, i) << 8 | byte_at(b, i + 1)); }
long be32(std::string_view b, std::size_t i) { return be16(b, i) << 16 | be16(b, i + 2); }

bool is_png(std::string_view b) { return b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }
bool is_jpeg(std::string_view b) { return b.size() >= 3 && byte_at(b, 0) == 0xFF && byte_at(b, 1) == 0xD8; }

std::optional<Size> png_size(std::string_view b) {
  // 24 bytes cover the signature (8), the chunk's length and type (4 each), then width and height
  // (4 each).
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
  return Size{be32(b, 16), be32(b, 20)};
}

// The size from the first start-of-frame segment.
std::optional<Size> jpeg_size(std::string_view b) {
  std::size_t i = 2;
  while (i + 4 <= b.size()) {
    if (byte_at(b, i) != 0xFF) return std::nullopt;
    const unsigned marker = byte_at(b, i + 1);
    // Extra FF bytes may pad the space before a marker, so step one byte and look again.
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    // These markers stand alone, with no length field to skip by.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      i += 2;
      continue;
    }
    const long length = be16(b, i + 2);
    // C4, C8 and CC lie in the range but do not start a frame.
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (i + 9 > b.size()) return std::nullopt;
      return Size{be16(b, i + 7), be16(b, i + 5)};
    }
    if (length < 2) return std::nullopt;
    // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
    // leads to 20.
    i += 2 + std::size_t(length);
  }
  return std::nullopt;
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace

std::shared_ptr<const Picture> decode_picture(std::string_view bytes, int max_dimension, long max_pixels,
                                              std::string* error) {
  const bool png = is_png(bytes), jpeg = !png && is_jpeg(bytes);
  if (!png && !jpeg) {
    *error = "The reply is not a PNG or JPEG picture";
    return nullptr;
  }
  const std::optional<Size> size = png ? png_size(bytes) : jpeg_size(bytes);
  if (!size || size->width <= 0 || size->height <= 0) {
    *error = "The picture's header cannot be read";
    return nullptr;
  }
  if (size->width > max_dimension || size->height > max_dimension) {
    *error = "The picture is larger than " + std::to_string(max_dimension) + " x " + std::to_string(max_dimension) +
             " pixels";
    return nullptr;
  }
  // Both sides are bounded by now, which keeps the product small. With HttpClient's limits 1920 x
  // 1080 (2073600) passes and 2048 x 2048 (4194304) does not.
  if (size->width * size->height > max_pixels) {
    *error = "The picture has more than " + std::to_string(max_pixels) + " pixels";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  // The 1 makes SDL_image close `rw`, on failure too.
  SurfacePtr decoded(IMG_LoadTyped_RW(rw, 1, png ? "PNG" : "JPG"));
  if (!decoded) {
    *error = std::string("The picture cannot be decoded: ") + IMG_GetError();
    return nullptr;
  }
  if (decoded->w != size->width || decoded->h != size->height) {
    *error = "The picture's size does not match its header";
    return nullptr;
  }
  // SDL converts pixels of a palette only as a whole surface (a byte a pixel before, so little).
  if (SDL_ISPIXELFORMAT_INDEXED(decoded->format->format)) {
    // The conversion reads the old surface before reset frees it.
    decoded.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!decoded) {
      *error = std::string("The picture cannot be converted: ") + SDL_GetError();
      return nullptr;
    }
  }
  // Converted straight into the picture's own pixels: one copy besides SDL's decoded surface.
  auto pic = std::make_shared<Picture>();
  pic->width = decoded->w;
  pic->height = decoded->h;
  const int row = decoded->w * 4;
  pic->rgba.resize(std::size_t(row) * std::size_t(decoded->h));
  if (SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels, decoded->pitch,
                        SDL_PIXELFORMAT_RGBA32, pic->rgba.data(), row) != 0) {
    *error = std::string("The picture cannot be converted: ") + SDL_GetError();
    return nullptr;
  }
  return pic;
}

}  // namespace rc
