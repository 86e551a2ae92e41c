/*
 * Works out rectangles by climbing the parents to a canvas, turns them into pixels with that
 * canvas's placement, and lists objects in drawing order. Hit testing walks that list backwards
 * over the same pixel rectangles, so a press goes to what is drawn last. Rectangles are computed
 * anew on each call; the order is a list of plain pointers, good only while its objects live.
 */
#include "platform/ui/ui_layout.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace rc {

UiRect layout_rect(const GameObject& obj) {
  if (const auto* canvas = obj.get_component<Canvas>()) return canvas->rect();
  // The climb ends at the nearest canvas; with none above, the root is laid out in the reference
  // rectangle.
  const UiRect parent = obj.parent() ? layout_rect(*obj.parent()) : Canvas::reference_rect();
  const auto* rt = obj.get_component<RectTransform>();
  return rt ? rt->rect_in(parent) : parent;
}

std::optional<vec2> screen_to_local(const RectTransform& rect, vec2 screen, const Component* /*camera*/) {
  const Canvas* canvas = canvas_of(rect.object());
  if (!canvas) return std::nullopt;
  const CanvasPlacement p = canvas->placement();
  // Negated so that a NaN scale is turned away along with zero and negative ones.
  if (!(p.scale > 0.0f)) return std::nullopt;
  return p.to_reference(screen) - rect.pivot_point();
}

std::optional<UiRect> screen_rect(const GameObject& obj) {
  const Canvas* canvas = canvas_of(obj);
  if (!canvas) return std::nullopt;
  const CanvasPlacement p = canvas->placement();
  const UiRect r = layout_rect(obj);
  // The corner is moved and scaled, the size only scaled: at scale 2, 100 x 40 units cover 200 x
  // 80 pixels.
  return UiRect{p.to_screen(r.min), r.size * p.scale};
}

std::optional<UiRect> screen_rect_of(const Engine& engine, std::string_view name) {
  const GameObject* obj = engine.find(name);
  return obj ? screen_rect(*obj) : std::nullopt;
}

std::optional<vec2> rect_point_to_screen(const GameObject& obj, vec2 uv) {
  const auto r = screen_rect(obj);
  if (!r) return std::nullopt;
  return r->min + uv * r->size;
}

namespace {

void collect(GameObject& obj, std::vector<GameObject*>& out) {
  // Returning before the children are visited leaves out the whole subtree, even children that are
  // active themselves.
  if (!obj.active_self() || obj.destroyed()) return;
  out.push_back(&obj);
  for (const auto& ch : obj.children()) collect(*ch, out);
}

bool takes_presses(const GameObject& obj) {
  if (const auto* img = obj.get_component<Image>(); img && img->raycastTarget) return true;
  if (const auto* txt = obj.get_component<Text>(); txt && txt->raycastTarget) return true;
  return false;
}

}  // namespace

std::vector<GameObject*> ui_draw_order(const Engine& engine) {
  UiDrawOrder order;
  return order.rebuild(engine);
}

const std::vector<GameObject*>& UiDrawOrder::rebuild(const Engine& engine) {
  canvases_.clear();
  objects_.clear();
  engine.for_each_root([&](GameObject& root) {
    // Only a canvas on a root starts a walk; one deeper down is collected in its parent's place,
    // whatever its sortOrder.
    if (auto* c = root.get_component<Canvas>(); c && root.active_self() && !root.destroyed())
      canvases_.emplace_back(c, &root);
  });
  // Insertion sort: stable like std::stable_sort, without its scratch buffer, and a scene has a
  // handful of canvases.
  for (std::size_t i = 1; i < canvases_.size(); ++i)
    for (std::size_t j = i; j > 0 && canvases_[j].first->sortOrder < canvases_[j - 1].first->sortOrder; --j)
      std::swap(canvases_[j], canvases_[j - 1]);
  for (const auto& [canvas, root] : canvases_) collect(*root, objects_);
  return objects_;
}

GameObject* ui_hit(const std::vector<GameObject*>& order, vec2 screen) {
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    // An object that takes no presses doesn't block them: the search goes on to what lies beneath.
    if (!takes_presses(**it)) continue;
    const auto r = screen_rect(**it);
    if (r && r->contains(screen)) return *it;
  }
  return nullptr;
}

}  // namespace rc
