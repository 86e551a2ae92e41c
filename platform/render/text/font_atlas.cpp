/*
 * Rasterises font glyphs with FreeType on demand and packs them in rows into single-channel GL
 * texture pages. A lookup goes to the cache first, then warms the whole size on its first use, and
 * rasterises a lone code point only if it is still absent. All sizes share one FreeType face, so
 * its size is set before anything is measured or rendered. Pages only fill up during a frame; the
 * caller's end-of-frame call is where an overgrown set is dropped. Opening, adding and destroying
 * all need a current GL context.
 */
#include "platform/render/text/font_atlas.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <utility>
#include <vector>

namespace rc {

struct FontAtlas::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::string bytes;  // a font opened from memory reads them for as long as the face lives
  int current_size = 0;
  // The face goes before the library that owns it, and both before `bytes`, since members are
  // destroyed after this body runs.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::unique_ptr<FontAtlas> FontAtlas::open(Source source, std::string* error) {
  auto f = std::make_unique<FontAtlas>(Key());
  f->impl_ = std::make_unique<Impl>();
  if (FT_Init_FreeType(&f->impl_->library) != 0) {
    if (error) *error = "FreeType could not start";
    return nullptr;
  }
  Impl& impl = *f->impl_;
  // Moved to its final place before the face is opened, because FreeType keeps pointing into this
  // buffer. Empty bytes mean the font is read from the path.
  impl.bytes = std::move(source.bytes);
  const FT_Error opened = impl.bytes.empty()
                              ? FT_New_Face(impl.library, source.path.c_str(), 0, &impl.face)
                              : FT_New_Memory_Face(impl.library, reinterpret_cast<const FT_Byte*>(impl.bytes.data()),
                                                   FT_Long(impl.bytes.size()), 0, &impl.face);
  if (opened != 0) {
    if (error) *error = "Cannot open the font " + source.path;
    return nullptr;
  }
  f->open_page();
  return f;
}

FontAtlas::FontAtlas(Key) {}

FontAtlas::~FontAtlas() {
  if (!pages_.empty()) glDeleteTextures(GLsizei(pages_.size()), pages_.data());
}

void FontAtlas::open_page() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are one byte per pixel with no padding; GL's default alignment of 4 would misread widths
  // that are not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Cleared to zero so the one-pixel gutters between glyphs sample as empty.
  const std::vector<std::uint8_t> zeros(std::size_t(kAtlasSize) * kAtlasSize, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  pages_.push_back(texture);
  // Starts one pixel in, so glyphs also keep a gutter from the page's top and left edges.
  pen_x_ = pen_y_ = 1;
  row_height_ = 0;
}

// Skips FreeType when the face already has this size. A failure leaves `current_size` alone, so
// the next call tries again.
bool FontAtlas::set_size(int pixel_size) {
  if (impl_->current_size == pixel_size) return true;
  if (FT_Set_Pixel_Sizes(impl_->face, 0, FT_UInt(pixel_size)) != 0) return false;
  impl_->current_size = pixel_size;
  return true;
}

FontMetrics FontAtlas::metrics(int pixel_size) {
  pixel_size = std::clamp(pixel_size, 4, 256);
  set_size(pixel_size);
  const FT_Size_Metrics& m = impl_->face->size->metrics;
  // FreeType gives these in 64ths of a pixel: 1184 becomes 18.5.
  return {float(m.ascender) / 64.0f, float(m.descender) / 64.0f, float(m.height) / 64.0f};
}

float FontAtlas::kerning(char32_t left, char32_t right, int pixel_size) {
  if (!FT_HAS_KERNING(impl_->face)) return 0.0f;
  set_size(std::clamp(pixel_size, 4, 256));
  FT_Vector k{};
  FT_Get_Kerning(impl_->face, FT_Get_Char_Index(impl_->face, left), FT_Get_Char_Index(impl_->face, right),
                 FT_KERNING_DEFAULT, &k);
  return float(k.x) / 64.0f;
}

// Glyph entries name the textures deleted here, so both go together. Anything kept from earlier
// lookups is stale afterwards, which the raised `generation_` shows.
void FontAtlas::clear() {
  glyphs_.clear();
  warmed_.fill(false);
  glDeleteTextures(GLsizei(pages_.size()), pages_.data());
  pages_.clear();
  open_page();
  ++generation_;
}

void FontAtlas::end_frame() {
  // Tested here and not while adding, so a frame may exceed the limit but its glyphs keep their
  // textures until it ends.
  if (pages_.size() > kMaxPages) clear();
}

namespace {
// Size in the high 32 bits, code point in the low: 'A' (65) at 16 px gives 16 * 2^32 + 65.
std::uint64_t glyph_key(char32_t cp, int pixel_size) { return (std::uint64_t(pixel_size) << 32) | std::uint64_t(cp); }
}  // namespace

const Glyph& FontAtlas::glyph(char32_t cp, int pixel_size) {
  // Keeps the size a valid index into `warmed_` too; a request for 300 shares the glyphs of 256.
  pixel_size = std::clamp(pixel_size, 4, 256);
  if (auto it = glyphs_.find(glyph_key(cp, pixel_size)); it != glyphs_.end()) return it->second;
  if (!warmed_[std::size_t(pixel_size)]) {
    warm(pixel_size);
    if (auto it = glyphs_.find(glyph_key(cp, pixel_size)); it != glyphs_.end()) return it->second;
  }
  return add(cp, pixel_size);
}

void FontAtlas::warm(int pixel_size) {
  warmed_[std::size_t(pixel_size)] = true;
  // Printable ASCII, then the arrows (U+2190..U+2199) pointers and hints are drawn with.
  for (const auto& [first, last] : {std::pair{U' ', U'~'}, std::pair{U'\u2190', U'\u2199'}})
    for (char32_t cp = first; cp <= last; ++cp)
      if (!glyphs_.contains(glyph_key(cp, pixel_size))) add(cp, pixel_size);
}

const Glyph& FontAtlas::add(char32_t cp, int pixel_size) {
  Glyph g;
  // A glyph that fails to load is still cached, with its default values, so it is not tried again
  // on each lookup.
  if (set_size(pixel_size) && FT_Load_Char(impl_->face, FT_ULong(cp), FT_LOAD_RENDER) == 0) {
    const FT_GlyphSlot slot = impl_->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    const int w = int(bm.width), h = int(bm.rows);
    if (pen_x_ + w + 1 > kAtlasSize) {
      pen_x_ = 1;
      pen_y_ += row_height_ + 1;
      row_height_ = 0;
    }
    // A glyph at the largest size (256 px) is a quarter of a page: it always fits a new one.
    if (pen_y_ + h + 1 > kAtlasSize) open_page();
    // A space has no bitmap: it takes no room on the page but still gets its advance below.
    if (w > 0 && h > 0 && w < kAtlasSize && h < kAtlasSize) {
      g.texture = pages_.back();
      glBindTexture(GL_TEXTURE_2D, g.texture);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      // FreeType's rows may be padded to `pitch` bytes, so they are copied together into rows of
      // exactly `w`.
      rows_.resize(std::size_t(w) * std::size_t(h));
      for (int y = 0; y < h; ++y)
        std::copy_n(bm.buffer + std::ptrdiff_t(y) * bm.pitch, w, rows_.begin() + std::ptrdiff_t(y) * w);
      glTexSubImage2D(GL_TEXTURE_2D, 0, pen_x_, pen_y_, w, h, GL_RED, GL_UNSIGNED_BYTE, rows_.data());
      g.uv0 = vec2(float(pen_x_), float(pen_y_)) / float(kAtlasSize);
      g.uv1 = vec2(float(pen_x_ + w), float(pen_y_ + h)) / float(kAtlasSize);
      // A 10-pixel glyph at x = 1 fills columns 1 to 10; the next starts at 12, leaving 11 empty.
      pen_x_ += w + 1;
      row_height_ = std::max(row_height_, h);
    }
    g.size = vec2(float(w), float(h));
    g.bearing = vec2(float(slot->bitmap_left), float(slot->bitmap_top));
    g.advance = float(slot->advance.x) / 64.0f;
  }
  return glyphs_.emplace(glyph_key(cp, pixel_size), g).first->second;
}

}  // namespace rc
