/*
 * Calls the frame function back to back until it returns false.
 */
#include "platform/window/frame_loop.hpp"

namespace rc {

void run_frame_loop(const std::function<bool()>& frame) {
  while (frame()) {
  }
}

bool frame_loop_returns() { return true; }

}  // namespace rc
