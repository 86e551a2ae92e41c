#pragma once
// A quiet headless game over a given preference file, as the whole-game tests start it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/game.hpp"

namespace rc::test {

// `content_dir` empty: the game's own content.
inline std::unique_ptr<Game> start_headless_game(const std::string& prefs_path, bool autopilot, std::uint64_t seed,
                                                 const std::string& content_dir = "") {
  GameOptions o;
  o.headless = true;
  o.autopilot = autopilot;
  o.seed = seed;
  o.prefs_path = prefs_path;
  o.content_dir = content_dir;
  // As in the development editor: the menu's connectivity probe would find no ad host here.
  o.dev = true;
  std::string error;
  auto game = Game::create(o, &error);
  EXPECT_TRUE(game) << error;
  if (game) game->log().set_console(false);
  return game;
}

}  // namespace rc::test
