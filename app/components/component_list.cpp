/*
 * Passes one registry through the registration function of each module, the platform's modules
 * first and then the game's.
 */
#include "app/components/component_list.hpp"

#include "ads/ads_components.hpp"
#include "alerts/alerts_components.hpp"
#include "core/core_components.hpp"
#include "economy/economy_components.hpp"
#include "flight/flight_components.hpp"
#include "guide/guide_components.hpp"
#include "localization/localization_components.hpp"
#include "online/online_components.hpp"
#include "platform/ads/simulated_ad_overlay.hpp"
#include "platform/audio/audio_components.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui_components.hpp"
#include "shop/shop_components.hpp"

namespace rc {

// A component added to an existing module belongs in that module's own function and needs no
// change here, as with the alerts, whose single call adds three classes. A new module needs its
// header above and a call in this list, or content files cannot name its classes.
void register_all_components(ComponentRegistry& registry) {
  register_physics_components(registry);
  register_ui_components(registry);
  register_ad_platform_components(registry);
  register_render_components(registry);
  register_audio_components(registry);
  register_core_components(registry);
  register_flight_components(registry);
  register_localization_components(registry);
  register_economy_components(registry);
  register_alerts_components(registry);
  register_ads_components(registry);
  register_shop_components(registry);
  register_online_components(registry);
  register_guide_components(registry);
}

}  // namespace rc
