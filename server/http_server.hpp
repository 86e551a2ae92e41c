// The maker's server on one address: leaderboard, house ads and their pictures, presence pings
// and the connectivity probe, over HTTPS (or plain HTTP on loopback behind a TLS proxy).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/latency_log.hpp"

namespace httplib {
class Server;
}

namespace rcserver {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0 picks a free port
  std::string cert_file;
  std::string key_file;
  bool behind_proxy = false;  // plain HTTP; the client address comes from X-Forwarded-For
  std::string db = "rcflight-server.db";
  double rate_limit = 20;  // requests a second per address; 0 switches the limit off
  double burst = 40;
  int threads = 64;        // a keep-alive connection holds a thread while it is open
  std::string public_url;  // e.g. "https://ads.example.org"; else taken from the request's Host
  std::string geoip_file;
  int client_timeout = 5;           // seconds a client may keep a read or write of the server waiting
  std::int64_t wal_limit_mib = 64;  // SQLite's write-ahead log is kept under this
  int presence_days = 30;           // presence rows and daily ping counts are kept this long
  // The clock the stored times come from, in milliseconds since 1970; tests may set their own.
  std::function<std::int64_t()> now_ms;
};

class HttpServer {
 public:
  static constexpr std::size_t kMaxBody = 64 * 1024;

  // Opens the database, checks the options and binds the address; throws with a reason on failure.
  explicit HttpServer(ServerOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }
  // True once run() accepts connections; stop() before then has no effect.
  bool running() const;
  // Serves until stop(); returns false when serving failed.
  bool run();
  void stop();
  // The time each request took from being read to its reply written, and each connection's wait
  // for a worker thread.
  const LatencyLog& latency() const { return latency_; }

 private:
  struct Services;
  void add_routes();

  ServerOptions options_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
  int listen_socket_ = -1;
  LatencyLog latency_;
};

}  // namespace rcserver
