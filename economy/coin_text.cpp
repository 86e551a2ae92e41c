#include "economy/coin_text.hpp"

#include "platform/engine/engine.hpp"
#include "platform/system/number_format.hpp"

namespace rc {

std::string coin_text(const Engine& engine, int amount) { return engine.service<NumberFormat>().grouped(amount); }

}  // namespace rc
