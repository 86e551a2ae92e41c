#include "platform/render/ui_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/input/input.hpp"
#include "platform/system/utf8.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll_list.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_icon.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

namespace {

constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_shape;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out int v_shape;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_shape = int(a_shape + 0.5);
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program per mode: the software rasteriser runs every branch of a shader for each pixel,
// so a shader that selected among the modes paid a texture read and the round edge's math for
// every pixel of every quad. Only the round mode and the icons have an edge to smooth; only
// pictures and glyphs read their texture. Rounded panels and their shadows are flat triangles.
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
    // Icon: the signed distance to the icon's shape (numbers of UiIcon) in the quad's own
    // coordinates, -1 to 1 with y up, its edge smoothed over one pixel.
    R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
flat in int v_shape;
out vec4 o_color;
float box(vec2 p, vec2 c, vec2 h) {
  vec2 d = abs(p - c) - h;
  return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float seg(vec2 p, vec2 a, vec2 b, float r) {
  vec2 pa = p - a, ba = b - a;
  return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0)) - r;
}
float circle(vec2 p, vec2 c, float r) { return length(p - c) - r; }
float ring(vec2 p, vec2 c, float r, float w) { return abs(length(p - c) - r) - w; }
// A triangle given counter-clockwise, as the largest distance beyond its three sides.
float tri(vec2 p, vec2 a, vec2 b, vec2 c) {
  vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  return max(max(dot(p - a, normalize(vec2(e0.y, -e0.x))), dot(p - b, normalize(vec2(e1.y, -e1.x)))),
             dot(p - c, normalize(vec2(e2.y, -e2.x))));
}
float star(vec2 p, float r, float inner) {
  const vec2 k1 = vec2(0.809016994, -0.587785252);
  const vec2 k2 = vec2(-0.809016994, -0.587785252);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = inner * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float shape(vec2 p) {
  int s = v_shape;
  if (s == 20) {  // the plane, climbing to the upper right
    p = mat2(0.7071, 0.7071, -0.7071, 0.7071) * p;
    s = 5;
  }
  vec2 m = vec2(abs(p.x), p.y);  // mirrored, for shapes symmetric about the upright axis
  if (s == 1) {  // gear
    float t = clamp(cos(atan(p.y, p.x) * 8.0) * 2.5, -1.0, 1.0) * 0.5 + 0.5;
    return max(length(p) - (0.62 + 0.24 * t), 0.28 - length(p));
  }
  if (s == 2)  // trophy
    return min(min(max(circle(p, vec2(0.0, 0.7), 0.62), p.y - 0.7), ring(m, vec2(0.6, 0.42), 0.2, 0.07)),
               min(box(p, vec2(0.0, -0.1), vec2(0.09, 0.2)), box(p, vec2(0.0, -0.42), vec2(0.42, 0.1)) - 0.04));
  if (s == 3)  // cart
    return min(min(box(p, vec2(0.12, 0.2), vec2(0.55, 0.28)) - 0.04, seg(p, vec2(-0.9, 0.62), vec2(-0.5, 0.5), 0.07)),
               min(min(circle(p, vec2(-0.25, -0.52), 0.15), circle(p, vec2(0.45, -0.52), 0.15)),
                   seg(p, vec2(-0.45, -0.2), vec2(0.67, -0.2), 0.06)));
  if (s == 4) return tri(p, vec2(-0.45, 0.72), vec2(-0.45, -0.72), vec2(0.78, 0.0)) - 0.05;  // play
  if (s == 5)  // plane, seen from above, nose up
    return min(min(seg(p, vec2(0.0, -0.72), vec2(0.0, 0.82), 0.12), seg(m, vec2(0.0, 0.22), vec2(0.88, 0.02), 0.11)),
               seg(m, vec2(0.0, -0.6), vec2(0.36, -0.72), 0.08));
  if (s == 6)  // flag
    return min(seg(p, vec2(-0.55, -0.85), vec2(-0.55, 0.8), 0.07),
               box(p, vec2(0.1, 0.42), vec2(0.55, 0.32)) + 0.04 * sin(p.x * 9.0));
  if (s == 7) {  // globe
    float lines = min(min(ring(p / vec2(0.42, 1.0), vec2(0.0), 0.8, 0.07), box(p, vec2(0.0), vec2(0.8, 0.06))),
                      box(p, vec2(0.0), vec2(0.06, 0.8)));
    return min(ring(p, vec2(0.0), 0.8, 0.08), max(lines, length(p) - 0.8));
  }
  if (s == 8) return min(seg(p, vec2(-0.6), vec2(0.6), 0.13), seg(p, vec2(-0.6, 0.6), vec2(0.6, -0.6), 0.13));
  if (s == 9)  // back
    return min(seg(p, vec2(-0.62, 0.0), vec2(0.7, 0.0), 0.12),
               seg(vec2(p.x, abs(p.y)), vec2(-0.62, 0.0), vec2(-0.12, 0.5), 0.12));
  if (s == 10) return box(m, vec2(0.3, 0.0), vec2(0.13, 0.62)) - 0.04;  // pause
  if (s == 11)  // camera
    return min(min(max(box(p, vec2(0.0, -0.1), vec2(0.72, 0.48)) - 0.1, 0.32 - length(p - vec2(0.0, -0.1))),
                   circle(p, vec2(0.0, -0.1), 0.18)),
               box(p, vec2(-0.3, 0.45), vec2(0.22, 0.14)));
  if (s == 12) return min(box(p, vec2(0.0), vec2(0.72, 0.13)), box(p, vec2(0.0), vec2(0.13, 0.72)));  // plus
  if (s == 13) return max(circle(p, vec2(0.0), 0.85), -ring(p, vec2(0.0), 0.6, 0.07));  // coin
  if (s == 14) return star(p + vec2(0.0, 0.08), 0.9, 0.45);
  if (s == 15)  // retry: a circle open at the upper right, its end an arrowhead
    return min(max(ring(p, vec2(0.0), 0.58, 0.11), -box(p, vec2(0.45, 0.45), vec2(0.3, 0.3))),
               tri(p, vec2(0.32, 0.12), vec2(0.9, 0.12), vec2(0.61, 0.5)));
  if (s == 16)  // home
    return min(tri(p, vec2(-0.88, 0.05), vec2(0.88, 0.05), vec2(0.0, 0.85)),
               max(box(p, vec2(0.0, -0.4), vec2(0.58, 0.45)), -box(p, vec2(0.0, -0.55), vec2(0.16, 0.31))));
  if (s == 17)  // check
    return min(seg(p, vec2(-0.62, 0.02), vec2(-0.18, -0.45), 0.13), seg(p, vec2(-0.18, -0.45), vec2(0.66, 0.52), 0.13));
  if (s == 18)  // sound: a speaker and two waves
    return min(min(box(p, vec2(-0.58, 0.0), vec2(0.16, 0.22)), tri(p, vec2(-0.5, 0.0), vec2(0.0, -0.6), vec2(0.0, 0.6))),
               max(min(ring(p, vec2(0.0), 0.38, 0.06), ring(p, vec2(0.0), 0.68, 0.06)), 0.12 - p.x + abs(p.y) * 0.5));
  if (s == 19)  // film: a frame with the play mark cut out
    return max(box(p, vec2(0.0), vec2(0.82, 0.6)) - 0.08, -(tri(p, vec2(-0.22, 0.32), vec2(-0.22, -0.32), vec2(0.36, 0.0))));
  return 1.0;
}
void main() {
  float d = shape(v_uv);
  float w = max(fwidth(d), 1e-4);
  o_color = vec4(v_color.rgb, v_color.a * clamp(0.5 - d / w, 0.0, 1.0));
}
)",
};

// A round image is drawn as the polygon of this many sides around its ellipse: every pixel inside
// the ellipse is inside it, and the quad's corners, which showed nothing, are not drawn.
constexpr int kRoundSides = 16;

// Room for the vertices of a frame's UI made with the renderer (a busy screen's 1,000 quads and
// a dozen rounded panels with shadows), so a text or a panel shown in play does not grow it.
constexpr std::size_t kBatchVertices = 12 * 1024;

// Corner arcs of rounded panels: this many straight pieces each, more for larger radii (pixels),
// so that no piece is longer than about 3 pixels.
int corner_pieces(float radius) { return std::clamp(int(std::ceil(radius * 0.5f)), 2, 12); }

// The innermost ScrollList rectangle around an object, which its drawing is clipped to.
std::optional<UiRect> clip_of(const GameObject& obj) {
  // The walk starts at the parent, so a ScrollList on the object itself does not clip that object.
  // Nested lists narrow the clip to their common area.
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
      // Rectangles that do not meet give hi below lo, as with 0..100 and 150..200; the clamp turns
      // the size of -50 into 0, an empty clip rather than a negative one.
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
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, shape)));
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
  const UiRect r = clip.value_or(UiRect{vec2(0.0f), fit_.layout});
  const vec2 lo = vec2(float(vp_.x), float(vp_.y)) + fit_.offset + r.min * fit_.scale;
  const vec2 size = r.size * fit_.scale;
  glScissor(int(std::floor(lo.x)), int(std::floor(lo.y)), std::max(0, int(std::ceil(size.x))),
            std::max(0, int(std::ceil(size.y))));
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

// The outline is walked corner by corner, counter-clockwise from the lower-right corner's bottom
// end: `pieces` + 1 points each, all around the same corner centres, at radius `radius`.
void UiRenderer::rounded_fill(UiRect r, float radius, float grow, vec4 color) {
  begin(Flat, 0);
  // The corner centres sit `radius` inside the rectangle.
  const vec2 lo = r.min + radius, hi = r.max() - radius;
  const float rad = std::max(radius + grow, 0.0f);
  if (hi.x < lo.x || hi.y < lo.y) return;
  const auto v = [&](vec2 p) { return UiVertex{p, vec2(0.0f), color}; };
  // The cross between the corner centres, then a fan on each corner.
  const UiVertex a = v({lo.x - rad, lo.y}), b = v({hi.x + rad, lo.y}), c = v({hi.x + rad, hi.y}),
                 d = v({lo.x - rad, hi.y});
  batch_.insert(batch_.end(), {a, b, c, a, c, d});
  const UiVertex e = v({lo.x, lo.y - rad}), f = v({hi.x, lo.y - rad}), g = v({hi.x, lo.y}), h = v({lo.x, lo.y});
  batch_.insert(batch_.end(), {e, f, g, e, g, h});
  const UiVertex i = v({lo.x, hi.y}), j = v({hi.x, hi.y}), k = v({hi.x, hi.y + rad}), l = v({lo.x, hi.y + rad});
  batch_.insert(batch_.end(), {i, j, k, i, k, l});
  if (rad <= 0.0f) return;
  const int n = corner_pieces(rad);
  const vec2 centres[4] = {{hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}, {lo.x, lo.y}};
  for (int corner = 0; corner < 4; ++corner) {
    const float start = glm::half_pi<float>() * float(corner - 1);
    const UiVertex centre = v(centres[corner]);
    UiVertex prev = v(centres[corner] + vec2(std::cos(start), std::sin(start)) * rad);
    for (int piece = 1; piece <= n; ++piece) {
      const float t = start + glm::half_pi<float>() * float(piece) / float(n);
      const UiVertex next = v(centres[corner] + vec2(std::cos(t), std::sin(t)) * rad);
      batch_.insert(batch_.end(), {centre, prev, next});
      prev = next;
    }
  }
}

void UiRenderer::rounded_band(UiRect r, float radius, float grow, vec4 color, float grow_out, vec4 color_out) {
  begin(Flat, 0);
  const vec2 lo = r.min + radius, hi = r.max() - radius;
  if (hi.x < lo.x || hi.y < lo.y) return;
  const float in = std::max(radius + grow, 0.0f), out = std::max(radius + grow_out, 0.0f);
  const int n = corner_pieces(std::max(in, out));
  const vec2 centres[4] = {{hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}, {lo.x, lo.y}};
  bool first = true;
  UiVertex prev_in{}, prev_out{}, first_in{}, first_out{};
  const auto step = [&](vec2 centre, float angle) {
    const vec2 dir(std::cos(angle), std::sin(angle));
    const UiVertex vi{centre + dir * in, vec2(0.0f), color}, vo{centre + dir * out, vec2(0.0f), color_out};
    if (first) {
      first_in = vi, first_out = vo, first = false;
    } else {
      batch_.insert(batch_.end(), {prev_in, prev_out, vo, prev_in, vo, vi});
    }
    prev_in = vi, prev_out = vo;
  };
  for (int corner = 0; corner < 4; ++corner) {
    const float start = glm::half_pi<float>() * float(corner - 1);
    for (int piece = 0; piece <= n; ++piece)
      step(centres[corner], start + glm::half_pi<float>() * float(piece) / float(n));
  }
  batch_.insert(batch_.end(), {prev_in, prev_out, first_out, prev_in, first_out, first_in});
}

// A shadow fades over `shadow` units around the rectangle moved by `shadowOffset`; the panel
// itself gets half a pixel of fading edge. Under an opaque panel that covers it, the shadow's
// middle is not drawn.
void UiRenderer::rounded(const Image& img, UiRect r, float scale) {
  const float radius = std::min(img.cornerRadius * scale, std::min(r.size.x, r.size.y) * 0.5f);
  if (img.shadow > 0.0f && img.shadowColor.a > 0.0f) {
    const float half = img.shadow * scale * 0.5f;
    const UiRect s{r.min + img.shadowOffset * scale, r.size};
    const vec4 clear(vec3(img.shadowColor), 0.0f);
    const bool covered = img.color.a >= 1.0f && std::abs(img.shadowOffset.x * scale) <= half &&
                         std::abs(img.shadowOffset.y * scale) <= half;
    if (!covered) rounded_fill(s, radius, -half, img.shadowColor);
    rounded_band(s, radius, -half, img.shadowColor, half, clear);
  }
  if (radius < 1.0f) return quad(r, vec2(0.0f), vec2(1.0f), img.color, Flat, 0);
  const vec4 clear(vec3(img.color), 0.0f);
  rounded_fill(r, radius, -0.5f, img.color);
  rounded_band(r, radius, -0.5f, img.color, 0.5f, clear);
}

void UiRenderer::icon(UiRect r, vec4 color, int shape) {
  begin(Icon, 0);
  const float side = std::min(r.size.x, r.size.y);
  const vec2 c = r.center(), h(side * 0.5f);
  const float s = float(shape);
  const UiVertex tl{{c.x - h.x, c.y + h.y}, {-1.0f, 1.0f}, color, s},
      tr{{c.x + h.x, c.y + h.y}, {1.0f, 1.0f}, color, s}, bl{{c.x - h.x, c.y - h.y}, {-1.0f, -1.0f}, color, s},
      br{{c.x + h.x, c.y - h.y}, {1.0f, -1.0f}, color, s};
  batch_.insert(batch_.end(), {tl, bl, br, tl, br, tr});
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

void UiRenderer::image(const Image& img, UiRect r, float scale) {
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
  if (!img.icon.empty()) {
    if (const auto shape = parse_icon(img.icon); shape && *shape != UiIcon::None) icon(r, img.color, int(*shape));
  } else if (img.round) {
    ellipse(r, img.color);
  } else if (img.cornerRadius > 0.0f || img.shadow > 0.0f) {
    rounded(img, r, scale);
  } else {
    quad(r, vec2(0.0f), vec2(1.0f), img.color, Flat, 0);
  }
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
    // The size must come out as in text(), or the glyphs prepared here would be of another size
    // than those drawn later.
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
  // The UI is laid out for the Input's screen: the window's in play, the recorded one in a replay.
  fit_ = fit_layout(vp, engine.service<Input>().screen_size());
  const vec2 drawn = fit_.layout;
  draw_calls_ = 0;
  glViewport(vp.x + int(std::lround(fit_.offset.x)), vp.y + int(std::lround(fit_.offset.y)),
             int(std::lround(drawn.x * fit_.scale)), int(std::lround(drawn.y * fit_.scale)));
  glEnable(GL_SCISSOR_TEST);
  clip_ = UiRect{vec2(-1.0f), vec2(-1.0f)};  // forces the first set_clip to set the scissor
  set_clip(std::nullopt);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (int m = 0; m < kModes; ++m) {
    programs_[m].use();
    glUniform2f(u_screen_[m], drawn.x, drawn.y);
    if (u_texture_[m] >= 0) glUniform1i(u_texture_[m], 0);
  }
  // The loop leaves the last mode's program in use.
  program_mode_ = Mode(kModes - 1);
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
    const auto scale = [&] {
      const Canvas* canvas = canvas_of(*obj);
      return canvas ? canvas->placement().scale : vp.scale;
    };
    if (img && img->enabled()) image(*img, *r, img->cornerRadius > 0.0f || img->shadow > 0.0f ? scale() : 1.0f);
    if (txt && txt->enabled()) text(*txt, *r, scale());
  }
  flush();
  layouts_->end_frame();
  font_->end_frame();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace rc
