/*
 * Hands the address to SDL_OpenURL and logs the outcome. Success means the system accepted the
 * request, not that a page loaded.
 */
#include "platform/window/system_link_service.hpp"

#include <SDL.h>

#include "platform/system/log.hpp"
#include "platform/system/printable.hpp"

namespace rc {

bool SystemLinkService::launch(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    log().error("The link cannot be opened: " + printable(url) + ": " + printable(SDL_GetError()));
    return false;
  }
  log().info("Link opened: " + printable(url));
  return true;
}

}  // namespace rc
