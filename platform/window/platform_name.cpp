#include "platform/window/platform_name.hpp"

#include <SDL.h>

namespace rc {

// SDL answers from how it was built; it needs no SDL_Init.
const char* platform_name() { return SDL_GetPlatform(); }

}  // namespace rc
