#pragma once
// A UI button: a press and a release on the same button call its onClick binding.
#include <string>

#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class Engine;

class Button : public Component {
 public:
  CallBinding onClick;
  bool interactable = true;
  // A resource made at each click (its sound), kept through the scene load a click may start;
  // none when empty.
  std::string clickSound;

  static void describe(Schema<Button>& s);

  // A release inside the button's rectangle after a press on it is a click.
  void on_pointer_up(const PointerEvent& ev) override;

  // Calls onClick when the button is interactable; false when it is not.
  bool click();
};

// What a click by name did: nothing is wrong when `why` is empty.
struct ClickResult {
  std::string why;  // "no active button named X", "X is covered by Y at (400, 240)", ...
  explicit operator bool() const { return why.empty(); }
};

// Clicks the first active object named `name` that carries a Button the way a finger at the
// centre of its rectangle would (an input script's click): the press goes to whatever the UI
// hit test finds there, so a button under a full-screen ad or a panel is not reached. The
// button is clicked only when the hit lands on it; otherwise nothing happens and `why` says so.
ClickResult click_button(Engine& engine, const std::string& name);

// Calls the onClick binding of the first active object named `name` with an interactable
// Button directly, wherever it is and whatever covers it (an input script's invoke, for a
// button with no place on the screen). False when there is none.
bool invoke_button(Engine& engine, const std::string& name);

}  // namespace rc
