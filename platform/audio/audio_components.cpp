#include "platform/audio/audio_components.hpp"

namespace rc {

void register_audio_components(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace rc
