#include "economy/quorel_socials.hpp"

#include "platform/system/link_service.hpp"
#include "platform/system/settings.hpp"

namespace rc {

namespace {

// "{maker.domain}" and any other "{name}" of a declared setting become the setting's value, so
// a button can point at the maker's website wherever it is hosted.
std::string with_settings(const std::string& link, const Settings& settings) {
  std::string out;
  std::size_t at = 0;
  while (at < link.size()) {
    const std::size_t open = link.find('{', at);
    const std::size_t close = open == std::string::npos ? open : link.find('}', open);
    if (close == std::string::npos) break;
    const std::string name = link.substr(open + 1, close - open - 1);
    out += link.substr(at, open - at);
    out += find_setting(name) ? settings.value(name) : link.substr(open, close - open + 1);
    at = close + 1;
  }
  return out + link.substr(std::min(at, link.size()));
}

}  // namespace

void QuorelSocials::describe(Schema<QuorelSocials>& s) { s.operation("OpenLink", &QuorelSocials::OpenLink); }

void QuorelSocials::OpenLink(std::string linktoopen) {
  const std::string link = with_settings(linktoopen, engine().service<Settings>());
  engine().service<LinkService>().open(link);
}

}  // namespace rc
