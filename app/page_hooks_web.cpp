// The page's questions, as C functions the page calls with Module.ccall on the main thread,
// between frames. Each answer stays valid until the next question.
#include <emscripten.h>

#include <string>

#include "app/game.hpp"
#include "app/page_hooks.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

struct PageHooks {
  inline static Game* game = nullptr;
  inline static std::string answer;
};

void offer_to_page(Game& game) { PageHooks::game = &game; }

}  // namespace rc

// "X Y": the point (u, v) of the first active object named `name` (0 0 its lower-left corner,
// 1 1 its upper-right) in the screen's pixels from the lower-left; "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rcflight_ui_point(const char* name, float u, float v) {
  using rc::PageHooks;
  PageHooks::answer.clear();
  if (!PageHooks::game || !name) return PageHooks::answer.c_str();
  const rc::GameObject* o = PageHooks::game->engine().find(name);
  if (const auto at = o ? rc::rect_point_to_screen(*o, rc::vec2(u, v)) : std::nullopt)
    PageHooks::answer = std::to_string(at->x) + " " + std::to_string(at->y);
  return PageHooks::answer.c_str();
}

// The JSON a run's --report file holds, as it stands now; "" before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rcflight_report() {
  using rc::PageHooks;
  PageHooks::answer = PageHooks::game ? PageHooks::game->report_json() : std::string();
  return PageHooks::answer.c_str();
}
