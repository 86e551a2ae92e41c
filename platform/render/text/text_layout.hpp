#pragma once
// Where the glyphs of each UI text go on the screen. Laying out is the costly part of drawing
// a text (100 KB of text took 42 ms), so a layout is kept and made again only when the text,
// its pixel size, its rectangle or its alignment changes, or the font atlas moved its glyphs.
#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.hpp"
#include "platform/ui/ui_rect.hpp"

namespace rc {

class FontAtlas;
class Text;

struct GlyphQuad {
  UiRect rect;     // on the screen, in pixels
  vec2 uv0, uv1;   // atlas corners, top-left and bottom-right
  GLuint texture;  // the atlas page
};

class TextLayoutCache {
 public:
  explicit TextLayoutCache(FontAtlas& font);

  // The glyphs of `txt` inside `r` at pixel size `px`, broken into lines at newlines and at
  // the last space before a line would leave the rectangle.
  const std::vector<GlyphQuad>& layout(const Text& txt, UiRect r, int px);
  // Forgets the layouts not asked for since the last call: texts gone, hidden or off screen.
  void end_frame();
  // How many layouts were made, for tests.
  std::size_t layouts_made() const { return made_; }

 private:
  struct Entry {
    std::string text;
    std::string alignment;
    int px = 0;
    UiRect rect;
    std::uint32_t generation = 0;
    bool used = false;
    std::vector<GlyphQuad> quads;
  };
  struct Line {
    std::size_t begin, end;
    float width;
  };
  void make(const Text& txt, UiRect r, int px, Entry& e);

  using Entries = std::unordered_map<const Text*, Entry>;
  // Entries of texts gone are kept, with their room, for the next text shown (an alert, a
  // countdown showing again), up to this many.
  static constexpr std::size_t kSpareEntries = 32;

  FontAtlas& font_;
  Entries entries_;
  std::vector<Entries::node_type> spare_;
  std::size_t made_ = 0;
  // Room for laying out, kept between layouts so that a text changing in play (a readout, a
  // countdown) is laid out again without asking for memory.
  std::vector<char32_t> cps_;
  std::vector<Line> lines_;
};

}  // namespace rc
