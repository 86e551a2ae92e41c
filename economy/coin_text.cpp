/*
 * Looks up the engine's NumberFormat service on each call and lets it write the amount.
 */
#include "economy/coin_text.hpp"

#include "platform/engine/engine.hpp"
#include "platform/system/number_format.hpp"

namespace rc {

void write_coin_text(const Engine& engine, int amount, std::string& out) {
  engine.service<NumberFormat>().grouped(amount, out);
}

}  // namespace rc
