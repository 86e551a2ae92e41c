// The maker's server on one address: leaderboard, house ads and their pictures, presence pings
// and the connectivity probe, over HTTPS (or plain HTTP behind a TLS proxy). Connections live on
// a few event-loop threads and cost memory, not threads; requests that wait for the database run
// on a pool of worker threads. /metrics (Prometheus text) is served on a listen address of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/latency_log.hpp"

namespace rcserver {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0 picks a free port
  std::string cert_file;
  std::string key_file;
  bool behind_proxy = false;  // plain HTTP; the client address comes from the proxies' X-Forwarded-For
  std::vector<std::string> proxies = {"127.0.0.1", "::1"};  // whose X-Forwarded-For is believed
  std::string db = "rcflight-server.db";
  double rate_limit = 20;  // requests a second per address; 0 switches the limit off
  double burst = 40;
  int threads = 64;        // worker threads for the requests that wait for the database
  int io_threads = 0;      // event-loop threads; 0: one per core this process may run on
  std::string public_url;  // e.g. "https://ads.example.org"; else taken from the request's Host
  std::string geoip_file;
  int client_timeout = 5;   // seconds a client may stall a body read or a reply
  int header_timeout = 10;  // seconds from a request's first byte to the end of its header
  int idle_timeout = 30;    // seconds a keep-alive connection may wait between requests
  int max_connections = 20000;
  int max_connections_per_address = 256;   // a listed proxy counts only towards the total
  std::int64_t wal_limit_mib = 64;         // SQLite's write-ahead log is kept under this
  int presence_days = 30;                  // presence rows and daily ping counts are kept this long
  std::string metrics_host = "127.0.0.1";  // plain HTTP, /metrics only
  int metrics_port = -1;                   // -1: no metrics listener; 0 picks a free port
  std::string access_log;                  // a file, "-" for standard error, empty for none
  std::string web_dir;                     // the web build's files, served under /play/; empty for none
  double registrations_per_minute = 10;    // per client address (IPv6: /64); 0 switches it off
  double updates_per_minute = 60;
  // The clock the stored times come from, in milliseconds since 1970; tests may set their own.
  std::function<std::int64_t()> now_ms;
};

class HttpServer {
 public:
  // Opens the database, checks the options and binds the address; throws with a reason on failure.
  explicit HttpServer(ServerOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const;
  int metrics_port() const;  // -1 without a metrics listener
  // True once run() accepts connections.
  bool running() const;
  // Serves until stop(); returns false when serving failed. After a stop() it returns at once.
  bool run();
  void stop();
  // Reads the certificate and key again for the connections accepted from now on; the open ones
  // keep theirs. Throws with a reason, keeping the old ones, when the new ones cannot be used.
  void reload_tls();
  // Opens the access log again, after a log rotation moved it away.
  void reopen_access_log();
  // The time each request took from its first byte to its reply written, and its wait for a
  // worker thread.
  const LatencyLog& latency() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace rcserver
