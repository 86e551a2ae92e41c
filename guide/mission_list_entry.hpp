#pragma once
// One row of the menu's mission list, on a button: every mission up to the stored current one
// can be flown again (its best time beside it); later ones show locked. Flying an earlier
// mission sets the mission in memory only, so the stored progress stays.
#include "platform/engine/engine.hpp"

namespace rc {

class MissionListEntry : public Component {
 public:
  int mission = 1;
  bool unlocked = false;

  static void describe(Schema<MissionListEntry>& s);

  // Each time the list opens: locked or open, and the row's text.
  void on_enable() override;

  // The row's button: flies this mission.
  void Fly();
};

}  // namespace rc
