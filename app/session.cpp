#include "app/session.hpp"

#include <iostream>

#include "platform/window/gl_surface.hpp"

namespace rc {

int run_session(std::unique_ptr<Game> game) {
  for (;;) {
    const int status = game->run();
    std::optional<GameOptions> next = game->next_run();
    if (!next) return status;
    std::unique_ptr<GlSurface> window = game->release_window();
    // One engine at a time: the class-wide slots and the physics world belong to one run.
    game.reset();
    std::string error;
    game = Game::create_in(*next, std::move(window), &error);
    if (!game) {
      std::cerr << error << '\n';
      return 1;
    }
  }
}

}  // namespace rc
