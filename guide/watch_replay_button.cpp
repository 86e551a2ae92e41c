/*
 * Hides its own object when no replay can be watched or when the giveWayTo panel is showing, and
 * otherwise passes the press to the ReplayDesk.
 */
#include "guide/watch_replay_button.hpp"

#include "platform/system/replay_desk.hpp"

namespace rc {

void WatchReplayButton::describe(Schema<WatchReplayButton>& s) {
  s.field("giveWayTo", &WatchReplayButton::giveWayTo).operation("Watch", &WatchReplayButton::Watch);
}

void WatchReplayButton::on_activate() {
  const ReplayDesk* desk = engine().find_service<ReplayDesk>();
  if (!desk || !desk->can_watch) object().set_active(false);
}

void WatchReplayButton::update() {
  if (giveWayTo && giveWayTo->active_in_hierarchy()) object().set_active(false);
}

void WatchReplayButton::Watch() {
  // can_watch is tested again because the press comes later than the check in on_activate.
  if (ReplayDesk* desk = engine().find_service<ReplayDesk>(); desk && desk->can_watch)
    desk->ask(ReplayDesk::Ask::Watch);
}

}  // namespace rc
