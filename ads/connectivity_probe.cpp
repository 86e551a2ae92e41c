#include "ads/connectivity_probe.hpp"

#include "platform/net/http_client.hpp"
#include "platform/system/settings.hpp"

namespace rc {

std::string probe_root(const std::string& address) {
  // A bare host (as the ad-serving host may be given) is reached over https.
  const std::string url = address.find("://") == std::string::npos ? "https://" + address : address;
  const std::size_t path = url.find_first_of("/?#", url.find("://") + 3);
  return url.substr(0, path) + "/";
}

Routine CheckInternetConnection(Engine& engine, std::string setting) {
  const Settings& settings = engine.service<Settings>();
  if (settings.development) co_return;
  WebRequest req = engine.service<HttpClient>().get(probe_root(settings.value(setting)));
  co_await req;
  if (!req.result().ok()) engine.load_scene_async("NoNet");
}

}  // namespace rc
