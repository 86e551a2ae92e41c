/*
 * Runs a script's timed actions against the engine's unscaled clock. Each frame, before_frame()
 * hands every action now due to apply(), which drives Input or works a button by name. An action
 * that cannot find its target logs the script line and is passed over, so the script goes on.
 */
#include "app/script_player.hpp"

#include "platform/ui/button.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

ScriptPlayer::ScriptPlayer(Engine& engine, Input& input, ParsedScript script)
    : engine_(engine), input_(input), script_(std::move(script)) {}

void ScriptPlayer::before_frame() {
  // Actions run in list order and the first one not yet due holds back those after it, so the list
  // has to be sorted by time. The 1e-9 absorbs rounding in the summed clock.
  const double now = engine_.unscaled_time();
  while (next_ < script_.actions.size() && script_.actions[next_].time <= now + 1e-9) apply(script_.actions[next_++]);
}

void ScriptPlayer::apply(const ScriptAction& a) {
  switch (a.kind) {
    case ScriptAction::Kind::Axis:
      input_.set_axis(a.name, a.x);
      break;
    case ScriptAction::Kind::Touch: {
      // Any name but "down" and "move" counts as up.
      const PointerPhase ph = a.name == "down"   ? PointerPhase::Down
                              : a.name == "move" ? PointerPhase::Move
                                                 : PointerPhase::Up;
      input_.pointer(a.finger, ph, vec2(a.x, a.y));
      break;
    }
    case ScriptAction::Kind::Click:
      // The observer is told before the attempt, so a click that fails is passed on as well.
      if (observer_) observer_->observe({InputCall::Kind::Click, 0, 0, vec2(0.0f), a.name});
      if (const ClickResult r = click_button(engine_, a.name); !r)
        engine_.log().error("Script line " + std::to_string(a.line) + ": click " + a.name + ": " + r.why);
      break;
    case ScriptAction::Kind::Invoke:
      if (observer_) observer_->observe({InputCall::Kind::Invoke, 0, 0, vec2(0.0f), a.name});
      if (!invoke_button(engine_, a.name))
        engine_.log().error("Script line " + std::to_string(a.line) + ": no active button named " + a.name);
      break;
    case ScriptAction::Kind::Press: {
      GameObject* o = engine_.find(a.name);
      const auto at = o ? rect_point_to_screen(*o, vec2(a.x, a.y)) : std::nullopt;
      if (!at) {
        engine_.log().error("Script line " + std::to_string(a.line) + ": no UI rectangle named " + a.name);
        break;
      }
      // The first press on a name takes a new pointer id and goes down; another press before the
      // release moves that same pointer. Pressing A, B, A gives 100 down, 101 down, 100 move.
      auto [it, fresh] = pressed_.try_emplace(a.name, next_pointer_);
      if (fresh) ++next_pointer_;
      input_.pointer(it->second, fresh ? PointerPhase::Down : PointerPhase::Move, *at);
      break;
    }
    case ScriptAction::Kind::Type:
      input_.type_text(a.name);
      break;
    case ScriptAction::Kind::Key:
      input_.press_key(a.name == "backspace" ? UiKey::Backspace : a.name == "enter" ? UiKey::Enter : UiKey::Escape);
      break;
    case ScriptAction::Kind::Wheel: {
      // A named target first moves pointer 0 to the middle of its rectangle; without a name the
      // pointer is left alone.
      if (!a.name.empty()) {
        GameObject* o = engine_.find(a.name);
        const auto at = o ? rect_point_to_screen(*o, vec2(0.5f, 0.5f)) : std::nullopt;
        if (!at) {
          engine_.log().error("Script line " + std::to_string(a.line) + ": no UI rectangle named " + a.name);
          break;
        }
        input_.pointer(0, PointerPhase::Move, *at);
      }
      input_.wheel(a.x);
      break;
    }
    case ScriptAction::Kind::Release: {
      auto it = pressed_.find(a.name);
      if (it == pressed_.end()) {
        engine_.log().error("Script line " + std::to_string(a.line) + ": nothing is pressed on " + a.name);
        break;
      }
      // The object may have gone since the press. The pointer still gets its Up, at (0, 0), so it
      // does not stay held.
      GameObject* o = engine_.find(a.name);
      const auto at = o ? rect_point_to_screen(*o, vec2(0.5f, 0.5f)) : std::nullopt;
      // The release happens where the pointer last was; the UI routes it to the pressed object.
      input_.pointer(it->second, PointerPhase::Up, at.value_or(vec2(0.0f)));
      pressed_.erase(it);
      break;
    }
  }
}

}  // namespace rc
