#pragma once
// Where UI rectangles are on the screen, in pixels with the origin at the bottom-left, and the
// order they are drawn (and hit) in.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/math.hpp"
#include "platform/ui/ui_rect.hpp"

namespace rc {

class Canvas;
class Component;
class Engine;
class GameObject;
class RectTransform;

// An object's rectangle in its canvas's reference units: a canvas's object covers the whole
// reference area, an object without a RectTransform covers its parent's rectangle.
UiRect layout_rect(const GameObject& obj);

// A screen point in a rectangle's local space: relative to its pivot, in reference units.
// Null when the rectangle has no canvas or the canvas's scale is 0. Every canvas lays out in
// screen space, so the press camera does not change the answer.
std::optional<vec2> screen_to_local(const RectTransform& rect, vec2 screen, const Component* camera);

// The rectangle of an object on the screen, in pixels; null outside a canvas.
std::optional<UiRect> screen_rect(const GameObject& obj);
// The screen rectangle of the first active object with this name.
std::optional<UiRect> screen_rect_of(const Engine& engine, std::string_view name);

// A point of an object's rectangle in its own normalised coordinates (0 0 lower-left, 1 1
// upper-right) on the screen, in pixels; null outside a canvas.
std::optional<vec2> rect_point_to_screen(const GameObject& obj, vec2 uv);

// The active objects under the active canvases on scene roots, in drawing order: canvases by
// sortOrder (stable), each one's subtree depth-first, parents before children. Later ones are
// drawn over earlier ones.
std::vector<GameObject*> ui_draw_order(const Engine& engine);

// The same order, rebuilt into storage kept from one call to the next, so that a frame's
// rebuild allocates nothing once the lists have found their size.
class UiDrawOrder {
 public:
  const std::vector<GameObject*>& rebuild(const Engine& engine);
  const std::vector<GameObject*>& objects() const { return objects_; }

 private:
  std::vector<std::pair<Canvas*, GameObject*>> canvases_;
  std::vector<GameObject*> objects_;
};

// The topmost object whose Image or Text takes presses (raycastTarget) and whose rectangle holds
// the screen point, searched in `order` (as ui_draw_order gives it); null when none does.
GameObject* ui_hit(const std::vector<GameObject*>& order, vec2 screen);

}  // namespace rc
