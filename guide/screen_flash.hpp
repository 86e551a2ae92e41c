#pragma once
// A flash over the screen that fades out: the image on its object starts at its colour and its
// alpha falls to 0 over `duration` seconds (the crash's flash on the "Crashed" screen).
#include "platform/engine/engine.hpp"

namespace rc {

class Image;

class ScreenFlash : public Component {
 public:
  float duration = 0.8f;

  static void describe(Schema<ScreenFlash>& s);

  // Before the first frame: notes the image and its starting alpha.
  void on_activate() override;
  // Every frame: the alpha for the time since activation.
  void update() override;

 private:
  Image* image_ = nullptr;
  float alpha_ = 1.0f;
  double started_ = 0.0;
};

}  // namespace rc
