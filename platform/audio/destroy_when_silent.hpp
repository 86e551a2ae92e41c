#pragma once
// Removes its object once the AudioSource beside it has stopped playing: a one-shot sound
// object such as a beep. An object without a sounding source goes at once.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class AudioSource;

class DestroyWhenSilent : public Component {
 public:
  static void describe(Schema<DestroyWhenSilent>&) {}

  // Once, before the first frame: finds the source beside it.
  void on_activate() override;
  // Every frame after the updates: destroys the object when its source is silent.
  void late_update() override;

 private:
  AudioSource* source_ = nullptr;
};

}  // namespace rc
