#pragma once
// Coin amounts as the player reads them: a whole number with the digit grouping of the
// player's locale ("5,000" in English, "5.000" in Indonesian).
#include <string>

namespace rc {

class Engine;

// Through the engine's number format (English grouping when none is installed), written over
// `out` and reusing its storage (a Text's string during play).
void write_coin_text(const Engine& engine, int amount, std::string& out);

}  // namespace rc
