/*
 * Builds the test ads out of ordinary UI objects and runs the full-screen one from opening to
 * close. open_full_screen_ad sets the end time, sends the game to the background and binds the
 * close button to Close; update then keeps the countdown text in step with the clock. Close
 * settles whether the ad was watched, takes the overlay down, brings the game back and only then
 * calls on_close. The overlay class has to be registered before an ad opens, since the button
 * finds Close through the registry.
 */
#include "platform/ads/simulated_ad_overlay.hpp"

#include <charconv>
#include <cmath>
#include <typeindex>

#include "platform/system/app_lifecycle.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace rc {

namespace {

// A banner lies over the screens but under the coin bar (5) and the panels (20 and up), so the
// shop stays in reach; a full-screen ad covers everything, the house ads' panel included.
constexpr int kBannerSortOrder = 3;
constexpr int kFullScreenSortOrder = 1000;

// Anchors (0,0) to (1,1) with size 0 fill the parent; with equal anchors, size is the whole
// extent, as in the 64 x 64 close button.
RectTransform& place(GameObject& o, vec2 anchor_min, vec2 anchor_max, vec2 pivot, vec2 size, vec2 pos) {
  auto& r = o.add_component<RectTransform>();
  r.anchorMin = anchor_min;
  r.anchorMax = anchor_max;
  r.pivot = pivot;
  r.sizeDelta = size;
  r.anchoredPosition = pos;
  return r;
}

// Text takes no raycasts, so a press on the X reaches the button under it.
Text& label(GameObject& o, const std::string& text, float size, vec4 color) {
  auto& t = o.add_component<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.alignment = "middle center";
  t.raycastTarget = false;
  return t;
}

GameObject& child(GameObject& parent, const std::string& name) { return parent.add_child(name); }

}  // namespace

void SimulatedAdOverlay::describe(Schema<SimulatedAdOverlay>& s) { s.operation("Close", &SimulatedAdOverlay::Close); }

void SimulatedAdOverlay::update() {
  if (!countdown) return;
  // Rounding up keeps 1 on show until the end: 4.2 seconds left shows 5, 0.3 shows 1, and 0 brings
  // the finished text just when Close begins to count the ad as watched.
  const double left = ends_at - engine().unscaled_time();
  Text* t = countdown->get_component<Text>();
  if (!t) return;
  // Every frame, so into the text's own storage, and only when the second shown changes.
  const int seconds = left > 0 ? int(std::ceil(left)) : 0;
  if (seconds == shown_seconds_ && !t->text.empty()) return;
  shown_seconds_ = seconds;
  if (seconds == 0) {
    t->text.assign("Ad finished: close it");
    return;
  }
  char digits[16];
  // to_chars writes no terminator, so the returned end bounds the append.
  const auto end = std::to_chars(digits, digits + sizeof digits, seconds).ptr;
  t->text.assign(countdown_prefix).append(digits, end);
}

void SimulatedAdOverlay::Close() {
  if (object().destroyed()) return;
  const bool watched = engine().unscaled_time() >= ends_at;
  engine().destroy(object());
  // Called directly so that the game is in the foreground before on_close runs; the cleared flag
  // makes a later call do nothing.
  on_destroy();
  // The move empties the member, so the callback runs at most once.
  if (auto done = std::move(on_close)) done(watched);
}

void SimulatedAdOverlay::on_destroy() {
  if (!backgrounded) return;
  backgrounded = false;
  if (AppLifecycle* life = engine().find_service<AppLifecycle>()) life->enter_foreground();
}

GameObject& make_banner_strip(Engine& engine, const std::string& name, const std::string& text, StripPlace at) {
  GameObject& root = engine.create_object(name);
  root.add_component<Canvas>().sortOrder = kBannerSortOrder;
  place(root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject& strip = child(root, name + "Strip");
  // The anchor's y is also the pivot's, which keeps the strip inside the screen: at y = 1 its top
  // edge lies on the screen's top and its 50 units extend downward.
  if (at.full_width)
    place(strip, {0, at.y}, {1, at.y}, {0.5f, at.y}, {0, 50}, {0, 0});
  else
    place(strip, {at.x, at.y}, {at.x, at.y}, {at.x, at.y}, {320, 50}, {0, 0});
  auto& img = strip.add_component<Image>();
  img.color = {0.95f, 0.95f, 0.85f, 0.95f};
  img.raycastTarget = false;
  GameObject& caption = child(strip, name + "Label");
  place(caption, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  label(caption, text, 18, {0.15f, 0.15f, 0.15f, 1});
  root.set_active(false);
  engine.keep_alive(root);
  return root;
}

GameObject& open_full_screen_ad(Engine& engine, const std::string& text, const std::string& countdown_prefix,
                                double seconds, AdCall<void(bool watched)> on_close) {
  GameObject& root = engine.create_object("SimulatedAd");
  root.add_component<Canvas>().sortOrder = kFullScreenSortOrder;
  place(root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Covers the game and takes every press meant for it.
  root.add_component<Image>().color = {0.08f, 0.08f, 0.1f, 0.97f};
  auto& overlay = root.add_component<SimulatedAdOverlay>();
  overlay.ends_at = engine.unscaled_time() + seconds;
  overlay.countdown_prefix = countdown_prefix;
  overlay.on_close = std::move(on_close);
  // The flag is set only when the service exists, so on_destroy gives back only a background this
  // ad asked for.
  if (AppLifecycle* life = engine.find_service<AppLifecycle>()) {
    overlay.backgrounded = true;
    life->enter_background();
  }

  GameObject& title = child(root, "AdLabel");
  place(title, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {700, 80}, {0, 40});
  label(title, text, 34, {1, 1, 1, 1});
  GameObject& count = child(root, "AdCountdown");
  place(count, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {700, 50}, {0, -40});
  // Room for the prefix with its digits, or for the finished text, so later updates need no
  // allocation.
  label(count, "", 24, {1, 0.85f, 0.4f, 1}).text.reserve(countdown_prefix.size() + 32);
  overlay.countdown = &count;

  GameObject& close = child(root, "AdCloseButton");
  place(close, {1, 1}, {1, 1}, {1, 1}, {64, 64}, {-12, -12});
  close.add_component<Image>().color = {0.85f, 0.85f, 0.85f, 1};
  auto& button = close.add_component<Button>();
  // By its class, not its name: a name that long would be a new string for every ad.
  const TypeInfo* type = engine.registry().find(std::type_index(typeid(SimulatedAdOverlay)));
  button.onClick.target = &root;
  button.onClick.type = type;
  button.onClick.operation = type ? type->operation("Close") : nullptr;
  GameObject& cross = child(close, "AdCloseLabel");
  place(cross, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  label(cross, "X", 32, {0.1f, 0.1f, 0.1f, 1});
  // Writes the first number at once; countdown and ends_at must be set by now.
  overlay.update();
  engine.keep_alive(root);
  return root;
}

void register_ad_platform_components(ComponentRegistry& registry) {
  registry.add<SimulatedAdOverlay>("SimulatedAdOverlay");
}

}  // namespace rc
