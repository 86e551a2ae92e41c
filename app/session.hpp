#pragma once
// The program's runs one after another: the game, and each replay a player asks for from a
// result screen, which take over the same window in turn.
#include <memory>

#include "app/game.hpp"

namespace rc {

// Runs `game`, then every run it hands over to, until one ends for good; that run's status.
int run_session(std::unique_ptr<Game> game);

}  // namespace rc
