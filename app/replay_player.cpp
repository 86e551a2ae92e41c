/*
 * Feeds recorded calls back one frame at a time: button clicks and invokes go to the buttons by
 * name, the rest to Input. start() comes first, then one before_frame() for each frame run.
 */
#include "app/replay_player.hpp"

#include <algorithm>

#include "platform/ui/button.hpp"

namespace rc {

void ReplayPlayer::start() {
  for (const InputCall& c : recording_.before_start) apply(c);
}

void ReplayPlayer::apply(const InputCall& c) {
  const bool by_name = c.kind == InputCall::Kind::Click || c.kind == InputCall::Kind::Invoke;
  if (by_name && std::find(shielded_.begin(), shielded_.end(), c.text) != shielded_.end()) {
    const std::string why = "no active button named " + c.text;
    engine_.log().error(c.kind == InputCall::Kind::Click ? "Replay: click " + c.text + ": " + why : "Replay: " + why);
    return;
  }
  // A recorded click failed or worked as it will again: the same log line either way.
  if (c.kind == InputCall::Kind::Click) {
    if (const ClickResult r = click_button(engine_, c.text); !r)
      engine_.log().error("Replay: click " + c.text + ": " + r.why);
  } else if (c.kind == InputCall::Kind::Invoke) {
    if (!invoke_button(engine_, c.text)) engine_.log().error("Replay: no active button named " + c.text);
  } else {
    input_.apply(c);
  }
}

void ReplayPlayer::before_frame() {
  if (next_ >= recording_.frames.size()) return;
  for (const InputCall& c : recording_.frames[next_].calls) apply(c);
  // next_dt() reads the same index, so a frame's length has to be asked for before this call;
  // afterwards it gives the following frame's.
  ++next_;
}

}  // namespace rc
