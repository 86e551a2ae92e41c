#include "platform/render/ui_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/text/utf8.hpp"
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
layout(location = 3) in float a_mode;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out int v_mode;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_mode = int(a_mode + 0.5);
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Modes are selected, not branched to: the software rasteriser runs every branch of a shader for
// each pixel, so one texture read serves both pictures and glyphs.
constexpr const char* kUiFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
flat in int v_mode;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  vec4 texel = texture(u_texture, v_uv);
  float r = length(v_uv * 2.0 - 1.0);
  float edge = fwidth(r);
  float round_alpha = 1.0 - smoothstep(1.0 - edge, 1.0, r);
  o_color = v_mode == 2 ? texel * v_color
          : vec4(v_color.rgb, v_color.a * (v_mode == 3 ? texel.r : v_mode == 1 ? round_alpha : 1.0));
}
)";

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

std::unique_ptr<UiRenderer> UiRenderer::create(const std::string& font_path, const std::string& content_dir, Log& log,
                                               std::string* error, const ProgramCache* programs) {
  auto r = std::make_unique<UiRenderer>(Key(), log, content_dir);
  r->program_ = GlProgram::build(kUiVertex, kUiFragment, error, programs);
  if (!r->program_) return nullptr;
  r->font_ = FontAtlas::open(font_path, error);
  if (!r->font_) return nullptr;
  r->layouts_ = std::make_unique<TextLayoutCache>(*r->font_);
  r->u_screen_ = r->program_.uniform("u_screen");
  r->u_texture_ = r->program_.uniform("u_texture");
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
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, mode)));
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
  glBindTexture(GL_TEXTURE_2D, batch_texture_);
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

void UiRenderer::quad(UiRect r, vec2 uv0, vec2 uv1, vec4 color, Mode mode, GLuint texture) {
  if (mode == Picture || mode == Glyphs) {
    if (texture != batch_texture_) {
      flush();
      batch_texture_ = texture;
    }
  }
  const vec2 a = r.min, b = r.max();
  const float m = float(mode);
  // uv0 is the top-left corner of the picture, uv1 the bottom-right.
  const UiVertex tl{{a.x, b.y}, uv0, color, m}, tr{{b.x, b.y}, {uv1.x, uv0.y}, color, m},
      bl{{a.x, a.y}, {uv0.x, uv1.y}, color, m}, br{{b.x, a.y}, uv1, color, m};
  batch_.insert(batch_.end(), {tl, bl, br, tl, br, tr});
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
      quad(r, vec2(0.0f), vec2(1.0f), img.color, Picture, t->id);
      return;
    }
  }
  quad(r, vec2(0.0f), vec2(1.0f), img.color, img.round ? Round : Flat, 0);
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
  program_.use();
  glUniform2f(u_screen_, float(vp.width), float(vp.height));
  glUniform1i(u_texture_, 0);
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
