// The server's addresses, one row each: method, path, the kind of request it counts as, whether it
// runs on a worker thread, and its handler. The HTTP layer reads requests, finds their row here
// and writes the row's reply; nothing else lists the addresses.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "server/latency_log.hpp"
#include "server/reply.hpp"

namespace rcserver {

// A request as the handlers see it, once read whole and checked.
struct Request {
  std::string_view path;  // without the query
  const Fields& fields;   // the query's and, for a form body, the body's
  const Client& client;
  std::string_view host;  // the Host header, as sent
  // For routes that serve files: the client's codings and the validators of its cached copy.
  std::string_view accept_encoding;
  std::string_view if_none_match;
};

struct Route {
  enum class Method { Get, Post };
  Method method;
  std::string_view path;  // the exact path, or every path below it when it ends in "/" ("/" is exact)
  LatencyLog::Kind (*kind)(const Fields&);
  // Whether a request of this kind waits (for a commit, for another machine): it then runs on a
  // worker thread, never on the event loop. Null: it never waits.
  bool (*waits)(LatencyLog::Kind);
  std::string_view cache_control;  // sent with a 200 reply when not empty
  std::function<Reply(const Request&)> handle;
};

// For a row whose requests are all of one kind.
template <LatencyLog::Kind K>
LatencyLog::Kind always(const Fields&) {
  return K;
}

class RouteTable {
 public:
  explicit RouteTable(std::vector<Route> routes) : routes_(std::move(routes)) {}

  // The row for `method` at `path`; null when none, with `path_known` telling a path served for
  // another method (405) from an unknown one (404).
  const Route* find(Route::Method method, std::string_view path, bool& path_known) const;

 private:
  std::vector<Route> routes_;
};

}  // namespace rcserver
