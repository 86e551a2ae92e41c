/*
 * Cuts a configured address down to its root and requests that root, loading the "NoNet" scene
 * when the request fails.
 */
#include "ads/connectivity_probe.hpp"

#include "platform/net/http_client.hpp"
#include "platform/system/settings.hpp"

namespace rc {

std::string probe_root(const std::string& address) {
  // A bare host (as the ad-serving host may be given) is reached over https.
  const std::string url = address.find("://") == std::string::npos ? "https://" + address : address;
  // The search starts after the scheme, whose own slashes must not match. So host/a?b is cut after
  // host; with no match the whole text is kept.
  const std::size_t path = url.find_first_of("/?#", url.find("://") + 3);
  return url.substr(0, path) + "/";
}

std::string probe_address(Engine& engine, const std::string& setting) {
  return probe_root(engine.service<Settings>().value(setting));
}

Routine CheckInternetConnection(Engine& engine, const std::string& address) {
  if (engine.service<Settings>().development) co_return;
  WebRequest req = engine.service<HttpClient>().get(address);
  co_await req;
  if (!req.result().ok()) engine.load_scene_async("NoNet");
}

}  // namespace rc
