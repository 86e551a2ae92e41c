#pragma once
// Glyphs of one TrueType font rasterised by FreeType on first use into a single-channel atlas
// texture, at whole pixel sizes. When the atlas fills up it is cleared and refilled. The first
// glyph asked for at a size brings the printable ASCII and the arrows at that size with it (while they fit
// without clearing), so that texts changing in play (readouts, countdowns) find their glyphs
// made in the frame the size first showed.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.hpp"

namespace rc {

struct Glyph {
  vec2 size{0.0f};     // bitmap size in pixels
  vec2 bearing{0.0f};  // from the pen on the baseline to the bitmap's top-left, y up
  float advance = 0.0f;
  vec2 uv0{0.0f}, uv1{0.0f};  // atlas corners, top-left and bottom-right
};

struct FontMetrics {
  float ascender = 0.0f, descender = 0.0f, line_height = 0.0f;
};

class FontAtlas {
 public:
  // Made only by its factory; the key lets the factory use make_unique.
  class Key {
    friend class FontAtlas;
    Key() = default;
  };
  explicit FontAtlas(Key);
  static constexpr int kAtlasSize = 1024;

  // Null with the reason in `error` when the font cannot be opened.
  static std::unique_ptr<FontAtlas> open(const std::string& path, std::string* error);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // The glyph at a pixel size (clamped to 4..256); a missing character gives the font's box.
  const Glyph& glyph(char32_t cp, int pixel_size);
  FontMetrics metrics(int pixel_size);
  float kerning(char32_t left, char32_t right, int pixel_size);
  GLuint texture() const { return texture_; }
  // Bumps whenever the atlas was cleared, so cached layouts know their glyphs moved.
  std::uint32_t generation() const { return generation_; }

 private:
  struct Impl;
  bool set_size(int pixel_size);
  void clear();
  // Rasterises a glyph not in the atlas yet. Null, with nothing changed, when it needs the atlas
  // cleared and `may_clear` is false.
  const Glyph* add(char32_t cp, int pixel_size, bool may_clear);
  void warm(int pixel_size);

  std::unique_ptr<Impl> impl_;
  GLuint texture_ = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::array<bool, 257> warmed_{};  // by pixel size: the printable ASCII was added
  std::vector<std::uint8_t> rows_;  // one glyph's bitmap, tightly packed, on its way to the texture
  int pen_x_ = 1, pen_y_ = 1, row_height_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace rc
