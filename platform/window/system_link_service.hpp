#pragma once
// The system browser through SDL_OpenURL, which starts the desktop's opener with the address as
// one argument, without a shell. LinkService refuses any address that is not plain http or https
// before it gets here.
#include <string>

#include "platform/system/link_service.hpp"

namespace rc {

class SystemLinkService final : public LinkService {
 public:
  using LinkService::LinkService;

 protected:
  bool launch(const std::string& url) override;
};

}  // namespace rc
