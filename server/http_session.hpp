// One connection's requests, read, answered and written one after another on the event loop.
// Reading is strict: a header of at most kMaxHeader bytes within the header time, no folded
// header lines, one plain decimal Content-Length or "Transfer-Encoding: chunked" alone, a body of
// at most kMaxBody bytes. A request refused before its body was read whole (400, 413, 429, …) is
// answered with "Connection: close" and the connection ends, so no unread body is ever taken for
// the next request. Range requests are not served: every reply is the whole body.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "server/asio.hpp"
#include "server/client_address.hpp"
#include "server/country_lookup.hpp"
#include "server/latency_log.hpp"
#include "server/rate_limiter.hpp"
#include "server/route_table.hpp"

namespace rcserver {

struct HttpLimits {
  static constexpr std::size_t kMaxHeader = 8 * 1024;
  static constexpr std::size_t kMaxBody = 64 * 1024;
  std::chrono::seconds header_time{10};  // from a request's first byte to its header's end
  std::chrono::seconds idle_time{30};    // between the requests of a keep-alive connection
  std::chrono::seconds client_time{5};   // a stalled body read, a stalled reply
};

// One answered request, for the latency figures, the metrics and the access log.
struct Exchange {
  LatencyLog::Kind kind;
  int status;
  std::chrono::nanoseconds took;  // from the request's first byte to its reply written
  std::size_t bytes;              // of the reply's body
  std::string network;            // the client's address cut to its network (stored_network)
};

struct SessionContext {
  const RouteTable& routes;
  const HttpLimits& limits;
  asio::thread_pool::executor_type workers;
  LatencyLog& latency;  // the wait for a worker thread
  const ClientAddresses& addresses;
  const CountryLookup* countries;  // null: countries unknown
  RateLimiter* limiter;            // null: no limit
  std::function<void(const Exchange&)> answered;
};

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// Serves the requests on a connection until it closes, times out or a request is refused.
asio::awaitable<void> serve_http(beast::tcp_stream& stream, const SessionContext& context, asio::ip::address peer);
// The same after the TLS handshake, which has the header time to finish.
asio::awaitable<void> serve_https(TlsStream& stream, const SessionContext& context, asio::ip::address peer);

}  // namespace rcserver
