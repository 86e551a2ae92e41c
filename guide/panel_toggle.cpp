/*
 * Exposes Show and Hide as named operations that switch the target's active state; with no target
 * set, both do nothing.
 */
#include "guide/panel_toggle.hpp"

namespace rc {

void PanelToggle::describe(Schema<PanelToggle>& s) {
  s.field("target", &PanelToggle::target).operation("Show", &PanelToggle::Show).operation("Hide", &PanelToggle::Hide);
}

void PanelToggle::Show() {
  if (target) target->set_active(true);
}

void PanelToggle::Hide() {
  if (target) target->set_active(false);
}

}  // namespace rc
