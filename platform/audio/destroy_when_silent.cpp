/*
 * Looks up the neighbouring source once at activation, then polls it in each late update until it
 * is silent.
 */
#include "platform/audio/destroy_when_silent.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

void DestroyWhenSilent::on_activate() { source_ = get_component<AudioSource>(); }

void DestroyWhenSilent::late_update() {
  if (!source_ || !source_->is_playing()) engine().destroy(object());
}

}  // namespace rc
