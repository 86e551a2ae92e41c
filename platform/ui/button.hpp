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

  static void describe(Schema<Button>& s);

  // A release inside the button's rectangle after a press on it is a click.
  void on_pointer_up(const PointerEvent& ev) override;

  // Calls onClick when the button is interactable; false when it is not.
  bool click();
};

// Clicks the first active object named `name` that carries an interactable Button, calling its
// onClick binding directly (an input script's click). False when there is none.
bool click_button(Engine& engine, const std::string& name);

}  // namespace rc
