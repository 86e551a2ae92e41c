#pragma once
// Where the player hears from, for spatial audio sources: usually on the active camera. The
// latest one enabled is the listener, so switching cameras moves the ears with the view.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class AudioListener : public Component {
 public:
  inline static Slot<AudioListener> instance;

  static void describe(Schema<AudioListener>&) {}

  // After activation and each re-activation: becomes the listener.
  void on_enable() override { instance.set(this); }
};

}  // namespace rc
