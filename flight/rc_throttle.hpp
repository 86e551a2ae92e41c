#pragma once
// The on-screen throttle: its vertical value sets the throttle target, its horizontal value
// yaws the airplane. On release only the horizontal value springs back; the vertical one stays
// where the finger left it, like the throttle stick of a radio-control transmitter.
#include "platform/engine/component_ref.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class Image;
class RectTransform;

class RCThrottle : public Component {
 public:
  inline static Slot<RCThrottle> instance;

  ComponentRef<RectTransform> theJoy;  // the knob's rectangle (first child)
  Image* theJoyBG = nullptr;           // the background image; its rectangle is the input area
  ComponentRef<Image> theJoyImage;     // the knob's image (first child)
  vec3 inputVector{0.0f};              // x horizontal, z vertical, y always 0; length at most 1
  float throttleValue = 0.0f;          // the knob's vertical position after the last press or drag
  float throttleVectorY = 0.0f;        // inputVector.z after the last press or drag
  // From the player's settings at activation. Transmitter mode 1: this pad's vertical is the
  // pitch (it springs back) and the throttle comes from the stick pad.
  bool modeOne = false;
  float expo = 0.0f;  // 0..0.6 on the horizontal value

  static void describe(Schema<RCThrottle>&) {}

  // Before the first frame: takes the slot, looks up the knob and the background, rests.
  void on_activate() override;
  void on_pointer_down(const PointerEvent& ev) override { OnPointerDown(ev); }
  void on_drag(const PointerEvent& ev) override { OnDrag(ev); }
  void on_pointer_up(const PointerEvent& ev) override { OnPointerUp(ev); }

  void OnPointerDown(const PointerEvent& ped);
  void OnDrag(const PointerEvent& ped);
  void OnPointerUp(const PointerEvent& ped);

  // The touch value, or the "Horizontal" input axis while it is exactly 0.
  float Horizontal() const;
  // 0 while the vertical value is exactly 0, else -1..1 mapped to 0.01..1.01; no axis fallback.
  float Vertical() const;
};

}  // namespace rc
