#include "platform/render/ui_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/system/utf8.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll_list.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

namespace {

constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program per mode: the software rasteriser runs every branch of a shader for each pixel,
// so a shader that selected among the modes paid a texture read and the round edge's math for
// every pixel of every quad. Only the round mode has an edge to smooth; only pictures and glyphs
// read their texture.
constexpr const char* kUiFragments[] = {
    // Flat
    R"(#version 300 es
precision highp float;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)",
    // Round: the ellipse inscribed in the quad's texture coordinates, its edge smoothed.
    R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  float r = length(v_uv * 2.0 - 1.0);
  float edge = fwidth(r);
  o_color = vec4(v_color.rgb, v_color.a * (1.0 - smoothstep(1.0 - edge, 1.0, r)));
}
)",
    // Picture
    R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)",
    // Glyphs: coverage in the atlas's red channel.
    R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = vec4(v_color.rgb, v_color.a * texture(u_texture, v_uv).r); }
)",
};

// A round image is drawn as the polygon of this many sides around its ellipse: every pixel inside
// the ellipse is inside it, and the quad's corners, which showed nothing, are not drawn.
constexpr int kRoundSides = 16;

// Room for the vertices of a frame's UI made with the renderer (a busy screen's 1,000 quads), so
// a text or a panel shown in play does not grow it.
constexpr std::size_t kBatchVertices = 6 * 1024;

// The innermost ScrollList rectangle around an object, which its drawing is clipped to.
std::optional<UiRect> clip_of(const GameObject& obj) {
  std::optional<UiRect> clip;
  for (const GameObject* p = obj.parent(); p; p = p->parent()) {
    if (const auto* list = p->get_component<ScrollList>(); list && list->enabled()) {
      const auto r = screen_rect(*p);
      if (!r) continue;
      if (!clip) {
        clip = r;
        continue;
      }
      const vec2 lo = glm::max(clip->min, r->min), hi = glm::min(clip->max(), r->max());
      clip = UiRect{lo, glm::max(hi - lo, vec2(0.0f))};
    }
  }
  return clip;
}

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::create(FontAtlas::Source font, const std::string& content_dir, Log& log,
                                               std::string* error, const ProgramCache* programs) {
  auto r = std::make_unique<UiRenderer>(Key(), log, content_dir);
  for (int m = 0; m < kModes; ++m) {
    r->programs_[m] = GlProgram::build(kUiVertex, kUiFragments[m], error, programs);
    if (!r->programs_[m]) return nullptr;
    r->u_screen_[m] = r->programs_[m].uniform("u_screen");
    r->u_texture_[m] = r->programs_[m].uniform("u_texture");
  }
  r->font_ = FontAtlas::open(std::move(font), error);
  if (!r->font_) return nullptr;
  r->layouts_ = std::make_unique<TextLayoutCache>(*r->font_);
  r->batch_.reserve(kBatchVertices);
  glGenVertexArrays(1, &r->vao_);
  glGenBuffers(1, &r->vbo_);
  glBindVertexArray(r->vao_);
  glBindBuffer(GL_ARRAY_BUFFER, r->vbo_);
  const auto stride = GLsizei(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  return r;
}

UiRenderer::~UiRenderer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void UiRenderer::flush() {
  if (batch_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.size() * sizeof(UiVertex)), batch_.data(), GL_STREAM_DRAW);
  if (batch_mode_ != program_mode_) {
    programs_[batch_mode_].use();
    program_mode_ = batch_mode_;
  }
  if (batch_mode_ == Picture || batch_mode_ == Glyphs) glBindTexture(GL_TEXTURE_2D, batch_texture_);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.size()));
  ++draw_calls_;
  batch_.clear();
}

void UiRenderer::set_clip(std::optional<UiRect> clip) {
  const auto same = [](const std::optional<UiRect>& a, const std::optional<UiRect>& b) {
    return a.has_value() == b.has_value() && (!a || (a->min == b->min && a->size == b->size));
  };
  if (same(clip, clip_)) return;
  flush();
  clip_ = clip;
  const UiRect r = clip.value_or(UiRect{vec2(0.0f), vp_.size()});
  glScissor(vp_.x + int(std::floor(r.min.x)), vp_.y + int(std::floor(r.min.y)), std::max(0, int(std::ceil(r.size.x))),
            std::max(0, int(std::ceil(r.size.y))));
}

void UiRenderer::begin(Mode mode, GLuint texture) {
  const bool textured = mode == Picture || mode == Glyphs;
  if (mode != batch_mode_ || (textured && texture != batch_texture_)) {
    flush();
    batch_mode_ = mode;
    if (textured) batch_texture_ = texture;
  }
}

void UiRenderer::quad(UiRect r, vec2 uv0, vec2 uv1, vec4 color, Mode mode, GLuint texture) {
  begin(mode, texture);
  const vec2 a = r.min, b = r.max();
  // uv0 is the top-left corner of the picture, uv1 the bottom-right.
  const UiVertex tl{{a.x, b.y}, uv0, color}, tr{{b.x, b.y}, {uv1.x, uv0.y}, color},
      bl{{a.x, a.y}, {uv0.x, uv1.y}, color}, br{{b.x, a.y}, uv1, color};
  batch_.insert(batch_.end(), {tl, bl, br, tl, br, tr});
}

void UiRenderer::ellipse(UiRect r, vec4 color) {
  begin(Round, 0);
  const vec2 c = r.center(), half = r.size * 0.5f;
  if (half.x <= 0.0f || half.y <= 0.0f) return;
  // Texture coordinates as the quad has them: (0, 0) at the top-left corner, (1, 1) bottom-right.
  const auto at = [&](vec2 unit) {
    return UiVertex{c + unit * half, vec2(0.5f + 0.5f * unit.x, 0.5f - 0.5f * unit.y), color};
  };
  // The polygon's sides touch the unit circle: its corners lie out at 1 / cos(pi / n).
  const float step = 2.0f * glm::pi<float>() / float(kRoundSides), out = 1.0f / std::cos(step * 0.5f);
  const UiVertex centre = at(vec2(0.0f));
  UiVertex prev = at(vec2(out, 0.0f));
  for (int i = 1; i <= kRoundSides; ++i) {
    const float t = step * float(i);
    const UiVertex next = at(i == kRoundSides ? vec2(out, 0.0f) : vec2(std::cos(t), std::sin(t)) * out);
    batch_.insert(batch_.end(), {centre, prev, next});
    prev = next;
  }
}

void UiRenderer::picture(UiRect r, vec4 color, const Texture& t) {
  if (t.visible_cells == Texture::kAllCells) return quad(r, vec2(0.0f), vec2(1.0f), color, Picture, t.id);
  // Only the cells of the picture where anything shows, each row's neighbours in one quad.
  const int n = Texture::kCellGrid;
  const vec2 cell = r.size / float(n);
  for (int row = 0; row < n; ++row) {
    for (int col = 0; col < n;) {
      if (!t.visible(col, row)) {
        ++col;
        continue;
      }
      int end = col + 1;
      while (end < n && t.visible(end, row)) ++end;
      // Rows count from the top of the picture, the screen's y upwards.
      const vec2 lo(r.min.x + cell.x * float(col), r.max().y - cell.y * float(row + 1));
      const UiRect part{lo, vec2(cell.x * float(end - col), cell.y)};
      quad(part, vec2(float(col), float(row)) / float(n), vec2(float(end), float(row + 1)) / float(n), color, Picture,
           t.id);
      col = end;
    }
  }
}

void UiRenderer::image(const Image& img, UiRect r) {
  if (img.color.a <= 0.0f) return;
  if (img.picture || !img.sprite.empty()) {
    if (const Texture* t = img.picture ? textures_.find(img.picture) : textures_.find(img.sprite)) {
      if (img.preserveAspect && t->width > 0 && t->height > 0) {
        const float s = std::min(r.size.x / float(t->width), r.size.y / float(t->height));
        const vec2 size(float(t->width) * s, float(t->height) * s);
        r = UiRect{r.center() - size * 0.5f, size};
      }
      picture(r, img.color, *t);
      return;
    }
  }
  if (img.round)
    ellipse(r, img.color);
  else
    quad(r, vec2(0.0f), vec2(1.0f), img.color, Flat, 0);
}

void UiRenderer::text(const Text& txt, UiRect r, float scale) {
  if (txt.text.empty() || txt.color.a <= 0.0f) return;
  const int px = std::max(1, int(std::lround(txt.fontSize * scale)));
  for (const GlyphQuad& g : layouts_->layout(txt, r, px)) quad(g.rect, g.uv0, g.uv1, txt.color, Glyphs, g.texture);
}

// The texts of a new scene, shown or not yet, get their glyphs in its first frame, so that a
// text shown in play (a hint, an alert, the results) finds them in the atlas.
void UiRenderer::prepare_glyphs(const GameObject& obj, float scale) {
  if (const auto* txt = obj.get_component<Text>()) {
    const Canvas* canvas = canvas_of(obj);
    const int px = std::max(1, int(std::lround(txt->fontSize * (canvas ? canvas->placement().scale : scale))));
    font_->glyph(U' ', px);
    for (const char32_t cp : decode_utf8(txt->text)) font_->glyph(cp, px);
  }
  for (const auto& ch : obj.children()) prepare_glyphs(*ch, scale);
}

void UiRenderer::draw(const Engine& engine, const Viewport& vp) {
  if (engine.scene_loads().size() != loads_seen_) {
    loads_seen_ = engine.scene_loads().size();
    engine.for_each_root([&](const GameObject& root) { prepare_glyphs(root, vp.scale); });
  }
  vp_ = vp;
  draw_calls_ = 0;
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_SCISSOR_TEST);
  clip_ = UiRect{vec2(-1.0f), vec2(-1.0f)};  // forces the first set_clip to set the scissor
  set_clip(std::nullopt);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (int m = 0; m < kModes; ++m) {
    programs_[m].use();
    glUniform2f(u_screen_[m], float(vp.width), float(vp.height));
    if (u_texture_[m] >= 0) glUniform1i(u_texture_[m], 0);
  }
  program_mode_ = Glyphs;
  batch_mode_ = Glyphs;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  batch_texture_ = 0;

  for (GameObject* obj : order_.rebuild(engine)) {
    const auto* img = obj->get_component<Image>();
    const auto* txt = obj->get_component<Text>();
    if (!(img && img->enabled()) && !(txt && txt->enabled())) continue;
    const auto r = screen_rect(*obj);
    if (!r) continue;
    set_clip(clip_of(*obj));
    if (img && img->enabled()) image(*img, *r);
    if (txt && txt->enabled()) {
      const Canvas* canvas = canvas_of(*obj);
      text(*txt, *r, canvas ? canvas->placement().scale : vp.scale);
    }
  }
  flush();
  layouts_->end_frame();
  font_->end_frame();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace rc
