#pragma once
// The on-screen stick: its horizontal value rolls the airplane, its vertical value pitches it.
// It springs back to the centre when released.
#include "platform/engine/component_ref.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class Image;
class RectTransform;

class RCJoystick : public Component {
 public:
  inline static Slot<RCJoystick> instance;

  ComponentRef<RectTransform> theJoy;  // the knob's rectangle (first child)
  Image* theJoyBG = nullptr;           // the background image; its rectangle is the input area
  ComponentRef<Image> theJoyImage;     // the knob's image (first child)
  vec3 inputVector{0.0f};              // x horizontal, z vertical, y always 0; length at most 1
  // From the player's settings at activation. Transmitter mode 1: this pad's vertical is the
  // throttle (it stays where the finger leaves it) and the pitch comes from the throttle pad.
  bool modeOne = false;
  float expo = 0.0f;  // 0..0.6 on both values

  static void describe(Schema<RCJoystick>&) {}

  // Before the first frame: takes the slot and looks up the knob and the background.
  void on_activate() override;
  void on_pointer_down(const PointerEvent& ev) override { OnPointerDown(ev); }
  void on_drag(const PointerEvent& ev) override { OnDrag(ev); }
  void on_pointer_up(const PointerEvent& ev) override { OnPointerUp(ev); }

  void OnPointerDown(const PointerEvent& ped);
  void OnDrag(const PointerEvent& ped);
  void OnPointerUp(const PointerEvent& ped);

  // The touch value, or the "Horizontal"/"Vertical" input axis while it is exactly 0.
  float Horizontal() const;
  float Vertical() const;

 private:
  float held_knob_y_ = 0.0f, held_z_ = 0.0f;  // mode 1's throttle
};

}  // namespace rc
