/*
 * Fills the mission list at activation with one instance of the row template per mission, places
 * them downwards and sizes the list to fit.
 */
#include "guide/mission_list.hpp"

#include "core/mission_layouts.hpp"
#include "guide/mission_list_entry.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rc {

void MissionList::describe(Schema<MissionList>& s) {
  s.field("row", &MissionList::row).field("top", &MissionList::top).min(0);
  s.field("spacing", &MissionList::spacing).above(0).field("bottom", &MissionList::bottom).min(0);
}

void MissionList::on_activate() {
  if (!row) {
    engine().log().error("MissionList on " + object().name() + " has no row template");
    return;
  }
  const int missions = mission_count(engine().resources());
  for (int m = 1; m <= missions; ++m) {
    GameObject* r = engine().instantiate(*row.prototype, &object());
    MissionListEntry* entry = r ? r->get_component<MissionListEntry>() : nullptr;
    if (!entry) {
      engine().log().error("The mission row template " + row.path + " has no MissionListEntry");
      // Rows made so far stay, but the list's height is left unchanged.
      return;
    }
    r->set_name(mission_layout(m) + "Row");
    entry->mission = m;
    // Offsets go down from the top, hence the minus: with the default sizes row 3 sits at -(52 +
    // 42 * 2) = -136.
    if (auto* rt = r->get_component<RectTransform>())
      rt->set_anchored_position({0.0f, -(top + spacing * float(m - 1))});
  }
  // Ten missions with the default sizes give 52 + 420 + 12 = 484.
  if (auto* rt = get_component<RectTransform>()) rt->sizeDelta.y = top + spacing * float(missions) + bottom;
}

}  // namespace rc
