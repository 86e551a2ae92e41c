#pragma once
// Binds component operations to the press and the release of a UI rectangle (touch areas such
// as the camera look-around pad). A finger that presses the area drives the mouse position
// until it is lifted.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class PointerCalls : public Component {
 public:
  CallBinding onPointerDown;
  CallBinding onPointerUp;

  static void describe(Schema<PointerCalls>& s);

  void on_pointer_down(const PointerEvent& ev) override;
  void on_pointer_up(const PointerEvent& ev) override;
};

}  // namespace rc
