/*
 * Ties the names that content files use for audio components to their classes, so a changed name
 * breaks content using it.
 */
#include "platform/audio/audio_components.hpp"

#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/destroy_when_silent.hpp"

namespace rc {

void register_audio_components(ComponentRegistry& registry) {
  registry.add<AudioSource>("AudioSource");
  registry.add<AudioListener>("AudioListener");
  registry.add<DestroyWhenSilent>("DestroyWhenSilent");
}

}  // namespace rc
