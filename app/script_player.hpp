#pragma once
// Plays an input script into the game at the start of each frame, before the UI handles the
// pointers it queued.
#include <string>
#include <unordered_map>

#include "app/input_script.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"

namespace rc {

class ScriptPlayer : public FrameListener {
 public:
  ScriptPlayer(Engine& engine, Input& input, ParsedScript script);
  void before_frame() override;
  bool finished() const { return next_ >= script_.actions.size(); }
  // Also shows the script's button presses, which do not go through Input, to `observer`.
  void set_observer(InputObserver* observer) { observer_ = observer; }

 private:
  void apply(const ScriptAction& a);

  Engine& engine_;
  Input& input_;
  ParsedScript script_;
  std::size_t next_ = 0;
  // Pointers held by `press`, by object name; ids above the fingers a touch action uses.
  std::unordered_map<std::string, int> pressed_;
  int next_pointer_ = 100;
  InputObserver* observer_ = nullptr;
};

}  // namespace rc
