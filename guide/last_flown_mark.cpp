/*
 * Decides once, at activation, whether a chooser card's mark and label show, by comparing its
 * airplane with the stored name.
 */
#include "guide/last_flown_mark.hpp"

#include "guide/remember_airplane.hpp"
#include "platform/prefs/pref_store.hpp"

namespace rc {

void LastFlownMark::on_activate() {
  const std::string last = engine().service<PrefStore>().get_string(RememberAirplane::kKey, "");
  const bool flown = !last.empty() && last == airplane;
  // A stored name without a matching "Airplanes/" resource counts as none, so the first choice
  // shows.
  const bool known = !last.empty() && engine().resources().find("Airplanes/" + last);
  if (GameObject* l = label.get()) l->set_active(flown);
  object().set_active(flown || (firstChoice && !known));
}

}  // namespace rc
