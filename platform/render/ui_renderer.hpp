#pragma once
// Draws the UI over the 3D view, in the UI's drawing order: Images (plain, round, rounded with
// a soft shadow, icons or pictures) and Texts, each clipped to the ScrollList it sits in. Quads are batched into one
// vertex buffer and drawn in runs that share a texture. Needs a current GL context.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/render/gl/gl_program.hpp"
#include "platform/render/gl/texture_cache.hpp"
#include "platform/render/text/font_atlas.hpp"
#include "platform/render/text/text_layout.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/window/letterbox.hpp"

namespace rc {

class Image;
class Text;

class UiRenderer {
 public:
  // Made only by its factory; the key lets the factory use make_unique.
  class Key {
    friend class UiRenderer;
    Key() = default;
  };
  UiRenderer(Key, Log& log, const std::string& content_dir) : textures_(content_dir, log) {}
  // Null with the reason in `error` when the shaders or the font cannot be set up.
  static std::unique_ptr<UiRenderer> create(FontAtlas::Source font, const std::string& content_dir, Log& log,
                                            std::string* error, const ProgramCache* programs = nullptr);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void draw(const Engine& engine, const Viewport& vp);
  int draw_calls() const { return draw_calls_; }
  FontAtlas& font() { return *font_; }
  const TextLayoutCache& layouts() const { return *layouts_; }

 private:
  enum Mode { Flat = 0, Round = 1, Picture = 2, Glyphs = 3, Icon = 4 };
  static constexpr int kModes = 5;
  struct UiVertex {
    vec2 position;
    vec2 uv;
    vec4 color;
    float shape = 0.0f;  // the icon's number (UiIcon), read only by the icon shader
  };
  // Starts a batch for the mode (and texture) unless the current one has them.
  void begin(Mode mode, GLuint texture);
  void quad(UiRect r, vec2 uv0, vec2 uv1, vec4 color, Mode mode, GLuint texture);
  void ellipse(UiRect r, vec4 color);
  // A rounded rectangle grown by `grow` pixels (shrunk when negative) at corner radius `radius`
  // (pixels) around the same corner centres: filled, or the band out to `grow_out` fading from
  // `color` to `color_out`. Plain triangles: the edge's smoothing is in the vertices' colours.
  void rounded_fill(UiRect r, float radius, float grow, vec4 color);
  void rounded_band(UiRect r, float radius, float grow, vec4 color, float grow_out, vec4 color_out);
  void rounded(const Image& img, UiRect r, float scale);
  void icon(UiRect r, vec4 color, int shape);
  void picture(UiRect r, vec4 color, const Texture& t);
  // `scale`: pixels per reference unit, for corner radii and shadows.
  void image(const Image& img, UiRect r, float scale);
  void text(const Text& txt, UiRect r, float scale);
  void prepare_glyphs(const GameObject& obj, float scale);
  void set_clip(std::optional<UiRect> clip);
  void flush();

  GlProgram programs_[kModes];
  GLint u_screen_[kModes] = {-1, -1, -1, -1, -1}, u_texture_[kModes] = {-1, -1, -1, -1, -1};
  Mode batch_mode_ = Glyphs;    // the mode of the quads in batch_
  Mode program_mode_ = Glyphs;  // whose program is in use
  GLuint vao_ = 0, vbo_ = 0;
  std::unique_ptr<FontAtlas> font_;
  std::unique_ptr<TextLayoutCache> layouts_;
  TextureCache textures_;
  std::vector<UiVertex> batch_;
  UiDrawOrder order_;  // kept between frames, so drawing allocates nothing
  GLuint batch_texture_ = 0;
  std::optional<UiRect> clip_;
  Viewport vp_;
  LayoutFit fit_;  // the Input's screen (the UI's layout) in vp_
  int draw_calls_ = 0;
  std::size_t loads_seen_ = 0;
};

}  // namespace rc
