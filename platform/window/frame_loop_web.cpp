#include <emscripten.h>

#include <memory>

#include "platform/window/frame_loop.hpp"

namespace rc {

namespace {

void run_one_frame(void* frame) {
  // The page cannot end the program; a run that asked to stop just stops drawing.
  if (!(*static_cast<std::function<bool()>*>(frame))()) emscripten_cancel_main_loop();
}

}  // namespace

void run_frame_loop(const std::function<bool()>& frame) {
  // The browser calls the frames after this call has left its stack (it never returns: the
  // endless loop is simulated), so the function is kept for the page's life, which ends with it.
  auto kept = std::make_unique<std::function<bool()>>(frame);
  // 0: at the browser's own frame rate.
  emscripten_set_main_loop_arg(&run_one_frame, kept.release(), 0, 1);
}

bool frame_loop_returns() { return false; }

}  // namespace rc
