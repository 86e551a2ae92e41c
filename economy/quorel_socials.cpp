#include "economy/quorel_socials.hpp"

#include "platform/system/link_service.hpp"

namespace rc {

void QuorelSocials::describe(Schema<QuorelSocials>& s) { s.operation("OpenLink", &QuorelSocials::OpenLink); }

void QuorelSocials::OpenLink(std::string linktoopen) {
  if (LinkService* links = engine().service<LinkService>())
    links->open(linktoopen);
  else
    engine().log().error("No link service: " + linktoopen + " is not opened");
}

}  // namespace rc
