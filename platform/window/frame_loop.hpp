#pragma once
// Drives a windowed game's frames until the frame function returns false: a loop natively; in a
// browser, the page's animation frames (emscripten_set_main_loop), where a loop would never let
// the page draw, and the call never returns.
#include <functional>

namespace rc {

void run_frame_loop(const std::function<bool()>& frame);
// Whether run_frame_loop returns when the frame function says stop: what comes after it (a run
// that hands over to another, such as a replay) happens only then.
bool frame_loop_returns();

}  // namespace rc
