/*
 * Watches the countdown's current second and spawns the tick resource when it changes to a value
 * within the last tickSeconds.
 */
#include "guide/countdown_ticks.hpp"

#include "core/mission_timer.hpp"

namespace rc {

void CountdownTicks::describe(Schema<CountdownTicks>& s) {
  s.field("tickSeconds", &CountdownTicks::tickSeconds).field("tickSound", &CountdownTicks::tickSound);
}

void CountdownTicks::on_activate() {
  timer_ = get_component<MissionTImer>();
  if (!timer_) engine().log().error({"CountdownTicks on ", object().name(), " needs a MissionTImer"});
  // Starting from the current value keeps the second already showing from ticking.
  last_ = timer_ ? timer_->currentSecond : 0.0f;
}

void CountdownTicks::update() {
  if (!timer_ || timer_->currentSecond == last_) return;
  last_ = timer_->currentSecond;
  // With tickSeconds at 5, a change to 5 ticks, while 6 and 0 stay silent.
  if (last_ <= 0.0f || last_ > tickSeconds) return;
  if (const Prototype* p = engine().resources().find(tickSound))
    engine().instantiate(*p);
  else
    engine().log().error({"CountdownTicks: no resource \"", tickSound, "\""});
}

}  // namespace rc
