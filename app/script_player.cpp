#include "app/script_player.hpp"

namespace rc {

ScriptPlayer::ScriptPlayer(Engine& engine, Input& input, ParsedScript script)
    : engine_(engine), input_(input), script_(std::move(script)) {}

void ScriptPlayer::before_frame() {
  const double now = engine_.unscaled_time();
  while (next_ < script_.actions.size() && script_.actions[next_].time <= now + 1e-9) apply(script_.actions[next_++]);
}

void ScriptPlayer::apply(const ScriptAction& a) {
  switch (a.kind) {
    case ScriptAction::Kind::Axis:
      input_.set_axis(a.name, a.x);
      break;
    case ScriptAction::Kind::Touch: {
      const PointerPhase ph = a.name == "down" ? PointerPhase::Down : a.name == "move" ? PointerPhase::Move : PointerPhase::Up;
      input_.pointer(a.finger, ph, vec2(a.x, a.y));
      break;
    }
    case ScriptAction::Kind::Click:
    case ScriptAction::Kind::Press:
    case ScriptAction::Kind::Release:
      engine_.log().error("Script line " + std::to_string(a.line) + ": this action needs the UI");
      break;
  }
}

}  // namespace rc
