#include "platform/render/text/text_layout.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>

#include "platform/render/text/font_atlas.hpp"
#include "platform/system/utf8.hpp"
#include "platform/ui/text.hpp"

namespace rc {

namespace {
// Room each kept layout starts with: enough for a readout or a short label.
constexpr std::size_t kTextRoom = 32;
}  // namespace

// The spare entries are made now, so that the texts a scene shows after its first frame (a
// countdown, an alert) take one instead of asking for memory in play.
TextLayoutCache::TextLayoutCache(FontAtlas& font) : font_(font) {
  spare_.reserve(kSpareEntries);
  entries_.reserve(2 * kSpareEntries);
  // Decoding room for the longest text the screens show (a panel's paragraph), so a longer
  // text shown later does not grow it in play.
  cps_.reserve(1024);
  // Distinct keys only for the making; no text is read through them.
  std::array<std::byte, kSpareEntries> keys{};
  for (const std::byte& k : keys) {
    Entry& e = entries_[reinterpret_cast<const Text*>(&k)];
    e.text.reserve(kTextRoom);
    e.quads.reserve(kTextRoom);
  }
  for (const std::byte& k : keys) spare_.push_back(entries_.extract(reinterpret_cast<const Text*>(&k)));
}

const std::vector<GlyphQuad>& TextLayoutCache::layout(const Text& txt, UiRect r, int px) {
  auto it = entries_.find(&txt);
  if (it == entries_.end()) {
    if (spare_.empty()) {
      it = entries_.try_emplace(&txt).first;
    } else {
      Entries::node_type node = std::move(spare_.back());
      spare_.pop_back();
      node.key() = &txt;
      node.mapped().px = 0;  // no text is laid out at size 0: it is made below
      it = entries_.insert(std::move(node)).position;
    }
  }
  Entry& e = it->second;
  e.used = true;
  // Another text may have come to the same address: the key is what the layout is made from.
  if (e.px != px || e.rect.min != r.min || e.rect.size != r.size || e.generation != font_.generation() ||
      e.text != txt.text || e.alignment != txt.alignment)
    make(txt, r, px, e);
  return e.quads;
}

void TextLayoutCache::end_frame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
    } else if (spare_.size() < kSpareEntries) {
      spare_.push_back(entries_.extract(it++));
    } else {
      it = entries_.erase(it);
    }
  }
}

void TextLayoutCache::make(const Text& txt, UiRect r, int px, Entry& e) {
  ++made_;
  const std::uint32_t generation = font_.generation();
  e.text = txt.text;
  e.alignment = txt.alignment;
  e.px = px;
  e.rect = r;
  e.quads.clear();

  FontAtlas& font = font_;
  const FontMetrics fm = font.metrics(px);
  decode_utf8(txt.text, cps_);
  const std::vector<char32_t>& cps = cps_;
  std::vector<Line>& lines = lines_;
  lines.clear();
  // At most one quad a code point. The room is rounded up so that a readout a digit longer
  // than before finds it already there.
  e.quads.reserve(std::bit_ceil(std::max<std::size_t>(cps.size(), 16)));
  const auto advance = [&](std::size_t i) {
    float a = font.glyph(cps[i], px).advance;
    if (i + 1 < cps.size()) a += font.kerning(cps[i], cps[i + 1], px);
    return a;
  };
  std::size_t start = 0;
  float width = 0.0f, width_at_space = 0.0f;
  std::size_t last_space = std::string::npos;
  for (std::size_t i = 0; i <= cps.size(); ++i) {
    if (i == cps.size() || cps[i] == U'\n') {
      lines.push_back({start, i, width});
      start = i + 1;
      width = 0.0f;
      last_space = std::string::npos;
      continue;
    }
    const float a = advance(i);
    if (cps[i] == U' ') {
      last_space = i;
      width_at_space = width;
    } else if (width + a > r.size.x && last_space != std::string::npos && last_space > start) {
      lines.push_back({start, last_space, width_at_space});
      start = last_space + 1;
      width -= width_at_space + advance(last_space);
      last_space = std::string::npos;
    }
    width += a;
  }

  const TextAlignment al = txt.align();
  const float block = fm.line_height * float(lines.size() - 1) + fm.ascender - fm.descender;
  float top = r.max().y;
  if (al.v == VAlign::Middle) top = r.center().y + block * 0.5f;
  if (al.v == VAlign::Lower) top = r.min.y + block;
  float baseline = std::round(top - fm.ascender);
  for (const Line& line : lines) {
    float pen = r.min.x;
    if (al.h == HAlign::Center) pen = r.center().x - line.width * 0.5f;
    if (al.h == HAlign::Right) pen = r.max().x - line.width;
    pen = std::round(pen);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Glyph& g = font.glyph(cps[i], px);
      if (g.size.x > 0.0f) {
        const vec2 tl(pen + g.bearing.x, baseline + g.bearing.y);
        e.quads.push_back({UiRect{vec2(tl.x, tl.y - g.size.y), g.size}, g.uv0, g.uv1, g.texture});
      }
      pen += advance(i);
    }
    baseline -= fm.line_height;
  }
  // Kept from the start: a text whose glyphs filled the atlas up while it was laid out differs
  // from the atlas's generation now, so it is laid out again next time.
  e.generation = generation;
}

}  // namespace rc
