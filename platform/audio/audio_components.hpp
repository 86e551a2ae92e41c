#pragma once
#include "platform/engine/registry.hpp"

namespace rc {
// Registers the component classes of this folder that content files may name.
void register_audio_components(ComponentRegistry& registry);
}  // namespace rc
