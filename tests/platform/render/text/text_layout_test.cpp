// Text layouts are made again only when what they are made from changes.
#include "platform/render/text/text_layout.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "platform/render/render_components.hpp"
#include "platform/render/text/font_atlas.hpp"
#include "platform/ui/text.hpp"
#include "platform/window/gl_surface.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace rc::test {
namespace {

// The atlas needs a GL context, and so a window on the test display: the name takes the display's
// turn (tests/CMakeLists.txt).
class TextLayoutWindowTest : public UiTest {
 protected:
  void SetUp() override {
    register_render_components(registry);
    std::string error;
    WindowOptions o;
    o.vsync = false;
    surface = GlSurface::open(o, &error);  // the GL context the atlas needs
    if (!surface) GTEST_SKIP() << "no display: " << error;
    font = FontAtlas::open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &error);
    ASSERT_TRUE(font) << error;
  }

  std::unique_ptr<GlSurface> surface;
  std::unique_ptr<FontAtlas> font;
};

bool same(const std::vector<GlyphQuad>& a, const std::vector<GlyphQuad>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].rect.min != b[i].rect.min || a[i].rect.size != b[i].rect.size || a[i].uv0 != b[i].uv0) return false;
  return true;
}

TEST_F(TextLayoutWindowTest, ALayoutIsMadeAgainOnlyWhenItsTextSizeBoxOrAlignmentChanges) {
  TextLayoutCache cache(*font);
  Text txt;
  txt.text = "Checkpoint 1 of 5 reached.";
  const UiRect box{vec2(10, 10), vec2(300, 60)};
  const std::vector<GlyphQuad> first = cache.layout(txt, box, 20);
  ASSERT_FALSE(first.empty());
  for (int frame = 0; frame < 3; ++frame) {
    cache.layout(txt, box, 20);
    cache.end_frame();
  }
  txt.color = vec4(1, 0, 0, 1);  // colour is applied when drawing, not laid out
  cache.layout(txt, box, 20);
  EXPECT_EQ(cache.layouts_made(), 1u);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  UiRect r = box;
  int px = 20;
  const Change changes[] = {
      {"text", [&] { txt.text = "Checkpoint 2 of 5 reached."; }},
      {"box position", [&] { r.min.x += 5; }},
      {"box width", [&] { r.size.x = 80; }},
      {"pixel size", [&] { px = 24; }},
      {"alignment", [&] { txt.alignment = "middle center"; }},
  };
  std::size_t made = cache.layouts_made();
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    cache.layout(txt, r, px);
    EXPECT_EQ(cache.layouts_made(), ++made);
    cache.layout(txt, r, px);
    EXPECT_EQ(cache.layouts_made(), made);
  }

  // Back to the start: the same quads as the first layout.
  txt.text = "Checkpoint 1 of 5 reached.";
  txt.alignment = "upper left";
  EXPECT_TRUE(same(cache.layout(txt, box, 20), first));

  // A text not drawn for a frame is forgotten.
  cache.end_frame();
  cache.end_frame();
  made = cache.layouts_made();
  cache.layout(txt, box, 20);
  EXPECT_EQ(cache.layouts_made(), made + 1);

  // Another text takes a forgotten one's place with its own glyphs, not the old ones.
  cache.end_frame();
  cache.end_frame();
  Text other;
  other.text = "Go!";
  TextLayoutCache fresh(*font);
  EXPECT_TRUE(same(cache.layout(other, box, 20), fresh.layout(other, box, 20)));
}

// Large text fills a page with one size's ASCII (56 px at a 1440p screen's scale): the atlas opens
// more pages, and a glyph handed out keeps its page and place for the rest of the frame.
TEST_F(TextLayoutWindowTest, AFullAtlasOpensPagesAndMovesNoGlyphBeforeTheFrameEnds) {
  const Glyph first = font->glyph(U'R', 126);
  const std::uint32_t generation = font->generation();
  for (int px = 120; font->pages() <= FontAtlas::kMaxPages; px += 8) font->glyph(U'A', px);
  const Glyph& again = font->glyph(U'R', 126);
  EXPECT_EQ(again.texture, first.texture);
  EXPECT_EQ(again.uv0, first.uv0);
  EXPECT_EQ(again.uv1, first.uv1);
  EXPECT_EQ(font->generation(), generation);
  std::set<GLuint> pages;
  for (int px = 120; px < 256; px += 8) pages.insert(font->glyph(U'A', px).texture);
  EXPECT_GT(pages.size(), 4u) << "sizes spread over the pages";

  // Between frames the atlas starts again from one page; layouts made before are made again.
  TextLayoutCache cache(*font);
  Text txt;
  txt.text = "RC Flight";
  cache.layout(txt, UiRect{vec2(0), vec2(2000, 300)}, 126);
  font->end_frame();
  EXPECT_EQ(font->pages(), 1u);
  EXPECT_NE(font->generation(), generation);
  const std::size_t made = cache.layouts_made();
  EXPECT_EQ(cache.layout(txt, UiRect{vec2(0), vec2(2000, 300)}, 126).front().texture, font->glyph(U'R', 126).texture);
  EXPECT_EQ(cache.layouts_made(), made + 1);
}

// A phone's package holds the font inside the content archive: opened from its bytes it is the
// same font as from its file, and a font that is no font is refused by name.
TEST_F(TextLayoutWindowTest, AFontFromItsBytesIsTheFontOfItsFile) {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  FontAtlas::Source source{"fonts/DejaVuSans.ttf", std::string(std::istreambuf_iterator<char>(in), {})};
  ASSERT_FALSE(source.bytes.empty());
  std::string error;
  const auto from_bytes = FontAtlas::open(std::move(source), &error);
  ASSERT_TRUE(from_bytes) << error;
  for (const char32_t cp : {U'R', U'g', U'\u00e9'}) {
    const Glyph a = font->glyph(cp, 40), b = from_bytes->glyph(cp, 40);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.bearing, b.bearing);
    EXPECT_EQ(a.advance, b.advance);
  }
  EXPECT_EQ(font->kerning(U'A', U'V', 40), from_bytes->kerning(U'A', U'V', 40));
  EXPECT_FALSE(FontAtlas::open(FontAtlas::Source{"fonts/broken.ttf", "not a font"}, &error));
  EXPECT_NE(error.find("fonts/broken.ttf"), std::string::npos) << error;
}

}  // namespace
}  // namespace rc::test
