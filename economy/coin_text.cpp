#include "economy/coin_text.hpp"

#include "platform/engine/engine.hpp"
#include "platform/system/number_format.hpp"

namespace rc {

std::string coin_text(const Engine& engine, int amount) {
  if (const NumberFormat* nf = engine.service<NumberFormat>()) return nf->grouped(amount);
  // English is the game's default language.
  static const NumberFormat english("en");
  return english.grouped(amount);
}

}  // namespace rc
