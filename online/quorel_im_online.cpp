/*
 * Pings the presence server with a GET request at activation and again after each interval. Each
 * ping runs as its own routine beside the loop, so a slow answer does not hold up the next wait.
 * The answer is only logged.
 */
#include "online/quorel_im_online.hpp"

#include "platform/net/http_client.hpp"
#include "platform/system/printable.hpp"
#include "platform/system/settings.hpp"

namespace rc {

void QuorelImOnline::describe(Schema<QuorelImOnline>& s) {
  s.field("tInterval", &QuorelImOnline::tInterval);
  s.field("trackid", &QuorelImOnline::trackid);
}

void QuorelImOnline::on_activate() {
  if (trackid.empty()) return;
  start_routine(GetRequest(address()));
  start_routine(StartTheLoop());
}

std::string QuorelImOnline::address() const {
  std::string root = engine().service<Settings>().value("presence.url");
  // Adds the slash only where it is missing, so the setting may be written with or without one at
  // its end.
  if (!root.empty() && root.back() != '/') root += '/';
  return root + "index.php?property=" + trackid;
}

// One routine that waits again after each ping, as a new loop started after each wait would.
Routine QuorelImOnline::StartTheLoop() {
  for (;;) {
    co_await wait_seconds(tInterval);
    start_routine(GetRequest(address()));
  }
}

Routine QuorelImOnline::GetRequest(std::string uri) {
  WebRequest req = engine().service<HttpClient>().get(uri);
  co_await req;
  // Keeps what follows the last slash, "index.php?property=" and the id, so log lines leave out
  // the server; an address without a slash is kept whole.
  const std::string label = uri.substr(uri.rfind('/') == std::string::npos ? 0 : uri.rfind('/') + 1);
  const HttpResult& r = req.result();
  switch (r.outcome) {
    case HttpOutcome::Success:
      engine().log().info(label + ":\nReceived: " + printable(r.body));
      break;
    case HttpOutcome::ProtocolError:
      engine().log().error(label + ": HTTP Error: " + printable(r.error));
      break;
    case HttpOutcome::ConnectionError:
    case HttpOutcome::DataProcessingError:
      engine().log().error(label + ": Error: " + printable(r.error));
      break;
  }
}

}  // namespace rc
