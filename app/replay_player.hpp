#pragma once
// Plays a recording's input calls into Input at the start of each frame, in place of the
// devices: the calls of one recorded frame per frame the game runs.
#include <string>
#include <vector>

#include "app/recording.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"

namespace rc {

class ReplayPlayer : public FrameListener {
 public:
  ReplayPlayer(Engine& engine, Input& input, const Recording& recording)
      : engine_(engine), input_(input), recording_(recording) {}
  // The calls made before the first frame (the window's size), once, before the first scene.
  void start();
  // The next recorded frame's calls, before the UI takes the frame's events.
  void before_frame() override;
  // The length of the frame to run next; negative once every recorded frame has run.
  double next_dt() const { return next_ < recording_.frames.size() ? recording_.frames[next_].dt : -1.0; }
  // Buttons the recorded run did not have (a replay's own controls): a recorded click or
  // invoke by one of these names fails as it did in the run, instead of working the replay.
  void shield(std::vector<std::string> names) { shielded_ = std::move(names); }

 private:
  void apply(const InputCall& call);

  Engine& engine_;
  Input& input_;
  const Recording& recording_;
  std::size_t next_ = 0;
  std::vector<std::string> shielded_;
};

}  // namespace rc
