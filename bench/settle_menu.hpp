#pragma once
// A player looks at the menu a while before a mission: meanwhile the web client, started with the
// second frame, loads its library on its own thread and settles the start-up's requests. That
// heap use and, headless, the wall-time wait for a request in flight are start-up, not play, so a
// benchmark of play steps the menu until they are over.
#include <chrono>
#include <thread>

#include "app/game.hpp"
#include "platform/net/http_client.hpp"

namespace rc::bench {

// False if the web client never settled.
inline bool settle_menu(Game& game) {
  const HttpClient& net = game.engine().service<HttpClient>();
  const auto settled = [&] { return net.loaded() && net.in_flight() == 0; };
  for (int i = 0; i < 10'000 && (i < 2 || !settled()); ++i) {
    game.step_frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return settled();
}

}  // namespace rc::bench
