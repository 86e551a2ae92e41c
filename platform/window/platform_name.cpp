#include "platform/window/platform_name.hpp"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace rc {

// Named when the game is built, in SDL's words, so a run without a window never loads SDL for it.
const char* platform_name() {
#if defined(__EMSCRIPTEN__)
  return "Emscripten";
#elif defined(__ANDROID__)
  return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
  return "iOS";
#else
  return "Mac OS X";
#endif
#elif defined(_WIN32)
  return "Windows";
#elif defined(__linux__)
  return "Linux";
#elif defined(__FreeBSD__)
  return "FreeBSD";
#else
  return "Unknown";
#endif
}

}  // namespace rc
