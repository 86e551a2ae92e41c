/*
 * Describes two text fields; the component has no behaviour of its own.
 */
#include "ads/quorel_in_game_ad.hpp"

namespace rc {

void QuorelInGameAd::describe(Schema<QuorelInGameAd>& s) {
  s.field("adimage", &QuorelInGameAd::adimage).field("adlink", &QuorelInGameAd::adlink);
}

}  // namespace rc
