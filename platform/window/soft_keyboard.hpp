#pragma once
// The phone's on-screen keyboard while the game takes text (a nickname). Natively SDL's text
// input shows it where there is one, and this does nothing more. A browser never shows one for
// a canvas: there a hidden text field takes the focus, and what the keyboard types into it (a
// word finished by the keyboard's suggestions too) and its backspace reach the game's input.
#include "platform/input/input.hpp"

namespace rc {

class SoftKeyboard {
 public:
  explicit SoftKeyboard(Input& input) : input_(input) {}
  ~SoftKeyboard() { show(false); }
  SoftKeyboard(const SoftKeyboard&) = delete;
  SoftKeyboard& operator=(const SoftKeyboard&) = delete;

  void show(bool on);

 private:
  [[maybe_unused]] Input& input_;  // natively unused: SDL types into the input itself
};

}  // namespace rc
