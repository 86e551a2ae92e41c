/*
 * Leaves show() empty, as SDL_StartTextInput() already does the native work.
 */
#include "platform/window/soft_keyboard.hpp"

namespace rc {

void SoftKeyboard::show(bool) {}

}  // namespace rc
