/*
 * Closes the coin shop by destroying the object this component sits on.
 */
#include "economy/coin_buttons.hpp"

namespace rc {

void CoinButtons::describe(Schema<CoinButtons>& s) { s.operation("CloseCoinshop", &CoinButtons::CloseCoinshop); }

void CoinButtons::CloseCoinshop() { engine().destroy(object()); }

}  // namespace rc
