#pragma once
// The headless device backend: no devices to feed and no window to close; a headless run's
// input comes from its script alone.
#include "platform/window/platform_backend.hpp"

namespace rc {

class NullPlatform final : public PlatformBackend {
 public:
  bool quit_requested() const override { return false; }
};

}  // namespace rc
