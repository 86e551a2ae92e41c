/*
 * Builds the whole server in `State`, then serves it: the first event loop accepts every
 * connection and deals the sockets out round-robin over all the loops. A session stays on its loop
 * for life and borrows a worker thread only for requests that wait. `HttpServer` is a thin shell
 * around `State`: the constructor validates the options, opens and binds everything, `run()` lends
 * the calling thread to the first loop, and `stop()` ends the loops. Sessions hold references into
 * `State`, so `run()` must have returned before the server is destroyed.
 */
#include "server/http_server.hpp"

#include <sched.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>

#include "server/access_log.hpp"
#include "server/client_network.hpp"
#include "server/connection_limits.hpp"
#include "server/game_routes.hpp"
#include "server/http_session.hpp"
#include "server/metrics.hpp"
#include "server/text_rules.hpp"
#include "server/tls_context.hpp"

namespace rcserver {
namespace {

using boost::system::error_code;

std::int64_t system_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// More connections than cores only queue up inside the database.
constexpr std::size_t kMaxDbConnections = 16;

// The affinity mask comes first because it reflects a process pinned to fewer cores than the
// machine has. `hardware_concurrency()` may return 0, so both paths are raised to at least 1, and
// the caller can rely on having one loop.
std::size_t usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

void check(const ServerOptions& o) {
  const auto at_least_one = [](int value, const char* name) {
    if (value < 1) throw std::invalid_argument(std::string(name) + " must be at least 1");
  };
  at_least_one(o.threads, "--threads");
  at_least_one(o.client_timeout, "--client-timeout");
  at_least_one(o.header_timeout, "--header-timeout");
  at_least_one(o.idle_timeout, "--idle-timeout");
  at_least_one(o.max_connections, "--max-connections");
  at_least_one(o.max_connections_per_address, "--max-connections-per-address");
  if (o.io_threads < 0) throw std::invalid_argument("--io-threads must not be negative");
  // True when the two sides agree, which covers both wrong cases: a certificate given together
  // with the proxy mode, and neither of them given.
  if (o.behind_proxy == !o.cert_file.empty())
    throw std::invalid_argument("give either --cert and --key, or --behind-proxy");
  if (!o.cert_file.empty() && o.key_file.empty()) throw std::invalid_argument("--cert needs --key");
  if (!o.public_url.empty() && !is_valid_ad_url(o.public_url + "/"))
    throw std::invalid_argument("--public-url must be an https address");
}

// A literal address is used without any lookup; only a name goes to the resolver, which blocks,
// and then its first result alone is tried.
tcp::endpoint resolve(asio::io_context& loop, const std::string& host, int port) {
  error_code ec;
  const auto address = asio::ip::make_address(host, ec);
  if (!ec) return {address, static_cast<std::uint16_t>(port)};
  tcp::resolver resolver(loop);
  const auto found = resolver.resolve(host, std::to_string(port), ec);
  if (ec || found.empty()) throw std::runtime_error("cannot listen on " + host + ": " + ec.message());
  return *found.begin();
}

// Each step runs only while `ec` is clear, so the first failure skips the rest and reaches the
// single throw. `reuse_address` lets a restarted server bind although connections of the previous
// run still linger in TIME_WAIT.
std::unique_ptr<tcp::acceptor> listen_on(asio::io_context& loop, const std::string& host, int port) {
  auto acceptor = std::make_unique<tcp::acceptor>(loop);
  const tcp::endpoint at = resolve(loop, host, port);
  error_code ec;
  acceptor->open(at.protocol(), ec);
  if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor->bind(at, ec);
  // The system's backlog, so a burst of new connections waits instead of being dropped.
  if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  return acceptor;
}

// At most this many scrapers at once.
constexpr std::size_t kMetricsConnections = 16;

}  // namespace

// Members are built in the order they are declared, not as the initializer list reads: `options`
// must stay first, since the others are made from it, and `latency` must precede `services`, which
// gets its address.
struct HttpServer::State {
  explicit State(ServerOptions o)
      : options(std::move(o)),
        limits{std::chrono::seconds(options.header_timeout), std::chrono::seconds(options.idle_timeout),
               std::chrono::seconds(options.client_timeout)},
        addresses(options.behind_proxy, options.proxies),
        connections(static_cast<std::size_t>(options.max_connections),
                    static_cast<std::size_t>(options.max_connections_per_address)),
        limiter(options.rate_limit, options.burst),
        services(options, std::min<std::size_t>(static_cast<std::size_t>(options.threads), kMaxDbConnections),
                 &latency),
        workers(static_cast<std::size_t>(options.threads)) {
    // The cap of 16 applies only to the automatic choice: 32 usable cores give 16 loops, while
    // `io_threads` = 24 gives 24.
    const std::size_t loop_count = options.io_threads > 0 ? static_cast<std::size_t>(options.io_threads)
                                                          : std::min<std::size_t>(usable_cores(), 16);
    // The hint 1 tells Asio that a single thread runs each loop; posting to it or stopping it from
    // other threads is still allowed.
    for (std::size_t i = 0; i < loop_count; ++i) loops.push_back(std::make_unique<asio::io_context>(1));
    if (!options.behind_proxy) tls = make_tls_context(options.cert_file, options.key_file);
    if (!options.access_log.empty()) access_log = std::make_unique<AccessLog>(options.access_log);
    acceptor = listen_on(*loops.front(), options.host, options.port);
    // With port 0 the system picks the port at bind, so it is read back from the socket before the
    // fallback address is built from it.
    port = acceptor->local_endpoint().port();
    const auto address = acceptor->local_endpoint().address();
    // An IPv6 address needs brackets in a URL, or its colons would run into the port: "::1"
    // becomes "[::1]".
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    routes = std::make_unique<RouteTable>(
        game_routes(services, options.public_url, "https://" + host + ":" + std::to_string(port)));
    // The context points at members of this `State`. Its callback runs on whichever loop carries
    // the session, so `latency`, `metrics` and `access_log` are used from several threads at once.
    context = std::make_unique<SessionContext>(
        SessionContext{*routes, limits, workers.get_executor(), latency, addresses, services.countries.get(),
                       options.rate_limit > 0 ? &limiter : nullptr, [this](const Exchange& e) {
                         latency.record(e.kind, e.took);
                         metrics.count(e.kind, e.status);
                         if (access_log) access_log->write(e.kind, e.status, e.took, e.bytes, e.network);
                       }});
    if (options.metrics_port >= 0) {
      metrics_acceptor = listen_on(*loops.front(), options.metrics_host, options.metrics_port);
      metrics_routes = std::make_unique<RouteTable>(std::vector<Route>{
          {Route::Method::Get, "/metrics", always<LatencyLog::Kind::Other>, nullptr, "", [this](const Request&) {
             Reply r;
             r.body = metrics.render(latency, {connections.open(), services.leaderboard.top_cache().hits(),
                                               services.leaderboard.top_cache().misses()});
             r.content_type = "text/plain; version=0.0.4; charset=utf-8";
             return r;
           }}});
      // No country lookup, no rate limiter and an empty callback: scrapes are neither limited by
      // rate nor logged, and do not show up in the request figures they read.
      metrics_context = std::make_unique<SessionContext>(
          SessionContext{*metrics_routes, limits, workers.get_executor(), latency, addresses, nullptr, nullptr, {}});
    }
  }

  // Hands out a shared pointer of its own, so a reload can replace `tls` while sessions still use
  // the old context.
  std::shared_ptr<asio::ssl::context> current_tls() {
    std::lock_guard lock(tls_mutex);
    return tls;
  }

  // Parameters taken by value live in the coroutine's frame: the unnamed ticket is held until the
  // session ends, and the TLS context outlives the stream that refers to it. The catch is here
  // because the coroutine is spawned detached, which would drop an exception silently.
  asio::awaitable<void> connection(tcp::socket socket, ConnectionLimits::Ticket, asio::ip::address peer,
                                   std::shared_ptr<asio::ssl::context> tls_context, const SessionContext& cx) {
    try {
      if (tls_context) {
        TlsStream stream(std::move(socket), *tls_context);
        co_await serve_https(stream, cx, peer);
      } else {
        beast::tcp_stream stream(std::move(socket));
        co_await serve_http(stream, cx, peer);
      }
    } catch (const std::exception& e) {
      std::cerr << "rcflight-server: error: connection: " << e.what() << std::endl;
    }
  }

  // Runs until its acceptor is cancelled or closed. `next` moves on after failed attempts too;
  // with four loops, attempts 0 to 4 go to loops 0, 1, 2, 3 and 0.
  asio::awaitable<void> accept(tcp::acceptor& from, ConnectionLimits& caps, const SessionContext& cx, bool with_tls) {
    for (std::size_t next = 0;; ++next) {
      asio::io_context& loop = *loops[next % loops.size()];
      // A socket is tied to its loop when constructed, so the loop is chosen before the accept,
      // not after.
      tcp::socket socket(loop);
      error_code ec;
      co_await from.async_accept(socket, asio::redirect_error(asio::use_awaitable, ec));
      if (ec == asio::error::operation_aborted || !from.is_open()) co_return;
      if (ec) {
        // Out of descriptors, most likely: wait for connections to close instead of spinning.
        std::cerr << "rcflight-server: error: accept: " << ec.message() << std::endl;
        asio::steady_timer pause(*loops.front(), std::chrono::milliseconds(100));
        co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        continue;
      }
      // Fails when the peer has already gone; the address is then meaningless and the next line
      // drops the socket.
      const auto peer = plain_address(socket.remote_endpoint(ec).address());
      if (ec) continue;
      // A listed proxy carries many clients, so it passes an empty key instead of its address.
      auto ticket = caps.admit(addresses.is_proxy(peer) ? std::string() : limit_key(peer.to_string()));
      if (!ticket) continue;  // over a cap: the socket closes here
      socket.set_option(tcp::no_delay(true), ec);
      // Spawned on the socket's own loop, so one thread runs the session's steps and they need no
      // lock among themselves. The TLS context is picked now, which is why a reload reaches only
      // later connections.
      asio::co_spawn(loop,
                     connection(std::move(socket), std::move(*ticket), peer, with_tls ? current_tls() : nullptr, cx),
                     asio::detached);
    }
  }

  ServerOptions options;
  HttpLimits limits;
  LatencyLog latency;
  ClientAddresses addresses;
  ConnectionLimits connections;
  RateLimiter limiter;
  Services services;
  Metrics metrics;
  std::unique_ptr<AccessLog> access_log;
  std::unique_ptr<RouteTable> routes;
  std::unique_ptr<SessionContext> context;
  // Separate from `connections`, so a full game server can still be scraped.
  ConnectionLimits metrics_connections{kMetricsConnections, kMetricsConnections};
  std::unique_ptr<RouteTable> metrics_routes;
  std::unique_ptr<SessionContext> metrics_context;
  std::mutex tls_mutex;
  std::shared_ptr<asio::ssl::context> tls;
  int port = 0;
  // Atomic because `running()` may be asked from another thread than the one in `run()`.
  std::atomic<bool> accepting = false;
  // Declared after what the sessions use and before the workers, so that the workers finish
  // before the loops (and the sessions suspended on them) are destroyed.
  std::vector<std::unique_ptr<asio::io_context>> loops;
  // Both acceptors belong to the first loop; declared after `loops`, they are destroyed before it.
  std::unique_ptr<tcp::acceptor> acceptor;
  std::unique_ptr<tcp::acceptor> metrics_acceptor;
  asio::thread_pool workers;
};

// The clock is filled in before `State` copies the options onward, and the check comes before
// anything is opened or bound.
HttpServer::HttpServer(ServerOptions options) {
  if (!options.now_ms) options.now_ms = system_now_ms;
  check(options);
  state_ = std::make_unique<State>(std::move(options));
}

// The loops stop first, then the join waits for requests already handed to the workers, while
// everything they use still exists.
HttpServer::~HttpServer() {
  stop();
  state_->workers.join();
}

int HttpServer::port() const { return state_->port; }

int HttpServer::metrics_port() const {
  return state_->metrics_acceptor ? state_->metrics_acceptor->local_endpoint().port() : -1;
}

void HttpServer::reopen_access_log() {
  if (state_->access_log) state_->access_log->reopen();
}

bool HttpServer::running() const { return state_->accepting; }

const LatencyLog& HttpServer::latency() const { return state_->latency; }

bool HttpServer::run() {
  State& s = *state_;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
  // A loop without work returns from `run()` at once; the guards keep the idle ones going until a
  // connection is dealt to them.
  for (auto& loop : s.loops) guards.push_back(asio::make_work_guard(*loop));
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread runs loop 0. The capture binds the loop itself, not
  // `i`, which changes while the threads start.
  for (std::size_t i = 1; i < s.loops.size(); ++i) threads.emplace_back([&loop = *s.loops[i]] { loop.run(); });
  asio::co_spawn(*s.loops.front(), s.accept(*s.acceptor, s.connections, *s.context, !s.options.behind_proxy),
                 asio::detached);
  if (s.metrics_acceptor)
    asio::co_spawn(*s.loops.front(), s.accept(*s.metrics_acceptor, s.metrics_connections, *s.metrics_context, false),
                   asio::detached);
  // Posted rather than set here, so it turns true only once the first loop really runs; after an
  // earlier `stop()` it stays false.
  asio::post(*s.loops.front(), [&s] { s.accepting = true; });
  bool ok = true;
  try {
    s.loops.front()->run();
  } catch (const std::exception& e) {
    std::cerr << "rcflight-server: error: " << e.what() << std::endl;
    ok = false;
  }
  // Needed when the first loop ended by an exception: the guards would keep the other loops
  // running and the joins would never return.
  for (auto& loop : s.loops) loop->stop();
  for (auto& t : threads) t.join();
  s.accepting = false;
  return ok;
}

// May be called from any thread. A stopped loop stays stopped, as nothing restarts it, so sessions
// freeze where they wait and are destroyed with `State`.
void HttpServer::stop() {
  for (auto& loop : state_->loops) loop->stop();
}

void HttpServer::reload_tls() {
  State& s = *state_;
  if (s.options.behind_proxy) return;
  // Built before taking the lock: a throw leaves `tls` untouched, and accepting never waits for
  // the files to be read.
  auto fresh = make_tls_context(s.options.cert_file, s.options.key_file);
  std::lock_guard lock(s.tls_mutex);
  s.tls = std::move(fresh);
}

}  // namespace rcserver
