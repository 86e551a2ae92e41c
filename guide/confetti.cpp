/*
 * Spawns a fixed set of paper pieces as child objects once, then moves that same set every frame.
 * on_activate() gives each piece its own random place, speed, phase and sway, and update() turns
 * these and the engine's clock into positions and widths.
 */
#include "guide/confetti.hpp"

#include <cmath>

#include "platform/system/random.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

namespace {
constexpr vec4 kPaper[] = {{0.98f, 0.78f, 0.1f, 1.0f}, {0.95f, 0.3f, 0.25f, 1.0f}, {0.25f, 0.6f, 0.95f, 1.0f},
                           {0.35f, 0.8f, 0.4f, 1.0f},  {1.0f, 1.0f, 1.0f, 1.0f},   {0.8f, 0.45f, 0.9f, 1.0f}};
constexpr vec2 kPieceSize{9.0f, 14.0f};
}  // namespace

void Confetti::describe(Schema<Confetti>& s) {
  s.field("count", &Confetti::count).field("fallSpeed", &Confetti::fallSpeed);
}

void Confetti::on_activate() {
  Random& rnd = engine().random();
  const vec2 area = layout_rect(object()).size;
  pieces_.reserve(std::size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    GameObject& o = object().add_child("ConfettiPiece");
    RectTransform& rt = o.add_component<RectTransform>();
    // Both anchors sit at the rectangle's zero corner, so x and y count from there and a falling
    // piece's y shrinks towards 0.
    rt.anchorMin = rt.anchorMax = vec2(0.0f);
    rt.sizeDelta = kPieceSize;
    Image& img = o.add_component<Image>();
    img.color = kPaper[std::size_t(i) % std::size(kPaper)];
    img.raycastTarget = false;
    pieces_.push_back({&rt, rnd.range(0.0f, area.x), rnd.range(0.0f, area.y), rnd.range(0.6f, 1.4f) * fallSpeed,
                       rnd.range(0.0f, 6.2831853f), rnd.range(8.0f, 24.0f)});
  }
  update();
}

void Confetti::update() {
  const vec2 area = layout_rect(object()).size;
  const float dt = engine().delta_time();
  const auto t = float(engine().time());
  for (Piece& p : pieces_) {
    p.y -= p.speed * dt;
    // Adding the height plus two pieces keeps the overshoot: in an area 600 high, a piece at -15
    // reappears at 613, just above the top.
    if (p.y < -kPieceSize.y) p.y += area.y + 2.0f * kPieceSize.y;
    const float turn = std::sin(t * 4.0f + p.phase);
    p.rect->anchoredPosition = vec2(p.x + p.sway * std::sin(t * 1.5f + p.phase), p.y);
    // The 0.2 floor keeps an edge-on piece 1.8 units wide instead of vanishing.
    p.rect->sizeDelta = vec2(kPieceSize.x * std::max(std::abs(turn), 0.2f), kPieceSize.y);
  }
}

}  // namespace rc
