#pragma once
// Glyphs of one TrueType font rasterised by FreeType on first use into single-channel atlas
// pages, at whole pixel sizes. A full page is followed by a new one, so a glyph handed out stays
// where it is for the rest of the frame, whatever the sizes asked for (large text on a 1440p
// screen fills a page with one size's ASCII). Only between frames, once more pages are open than
// kMaxPages, is the atlas emptied and refilled from its first page. The first glyph asked for at
// a size brings the printable ASCII and the arrows at that size with it, so that texts changing
// in play (readouts, countdowns) find their glyphs made in the frame the size first showed.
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
  GLuint texture = 0;         // the atlas page holding the bitmap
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
  static constexpr int kAtlasSize = 1024;  // of a page, square
  static constexpr std::size_t kMaxPages = 8;

  // A font by its file's path, or its file's bytes (read from the content's index or archive).
  struct Source {
    std::string path;
    std::string bytes;  // used when not empty; `path` then only names it in messages
  };
  // Null with the reason in `error` when the font cannot be opened.
  static std::unique_ptr<FontAtlas> open(Source source, std::string* error);
  static std::unique_ptr<FontAtlas> open(const std::string& path, std::string* error) {
    return open(Source{path, {}}, error);
  }
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // The glyph at a pixel size (clamped to 4..256); a missing character gives the font's box.
  const Glyph& glyph(char32_t cp, int pixel_size);
  FontMetrics metrics(int pixel_size);
  float kerning(char32_t left, char32_t right, int pixel_size);
  std::size_t pages() const { return pages_.size(); }
  // Called once the frame's drawing is done: empties the atlas when it holds too many pages.
  void end_frame();
  // Bumps whenever the atlas was emptied, so cached layouts know their glyphs moved.
  std::uint32_t generation() const { return generation_; }

 private:
  struct Impl;
  bool set_size(int pixel_size);
  void clear();
  void open_page();
  // Rasterises a glyph not in the atlas yet.
  const Glyph& add(char32_t cp, int pixel_size);
  void warm(int pixel_size);

  std::unique_ptr<Impl> impl_;
  std::vector<GLuint> pages_;  // the last one is being filled
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::array<bool, 257> warmed_{};  // by pixel size: the printable ASCII was added
  std::vector<std::uint8_t> rows_;  // one glyph's bitmap, tightly packed, on its way to the texture
  int pen_x_ = 1, pen_y_ = 1, row_height_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace rc
