/*
 * Binds the three alert component classes to the names under which content files can refer to
 * them.
 */
#include "alerts/alerts_components.hpp"

#include "alerts/game_alert.hpp"
#include "alerts/message_box.hpp"
#include "alerts/quorel_alert.hpp"

namespace rc {

void register_alerts_components(ComponentRegistry& registry) {
  registry.add<GameAlert>("GameAlert");
  registry.add<QuorelAlert>("QuorelAlert");
  registry.add<calert>("calert");
}

}  // namespace rc
