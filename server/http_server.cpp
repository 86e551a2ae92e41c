#include "server/http_server.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <regex>

#include "server/country_lookup.hpp"
#include "server/house_ads.hpp"
#include "server/leaderboard.hpp"
#include "server/presence.hpp"
#include "server/rate_limiter.hpp"
#include "server/text_rules.hpp"

namespace rcserver {
namespace {

std::int64_t system_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void send(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  res.set_content(reply.body, reply.content_type);
}

LatencyLog::Kind kind_of(const httplib::Request& req) {
  using Kind = LatencyLog::Kind;
  if (req.path == "/anonleader/v2.php") {
    if (req.has_param("loadplayers")) return Kind::List;
    if (req.has_param("playerupdate")) return Kind::ScoreUpdate;
    return Kind::Registration;
  }
  if (req.path == "/morbelquin/morbeladfeed.php") return Kind::AdsFeed;
  if (req.path.starts_with("/ads/")) return Kind::AdPicture;
  if (req.path == "/index.php") return Kind::Presence;
  if (req.path == "/") return Kind::Probe;
  return Kind::Other;
}

// When the request being served on this thread was read; httplib serves a request on one thread
// from its reading to its reply.
std::chrono::steady_clock::time_point& request_start() {
  thread_local std::chrono::steady_clock::time_point start;
  return start;
}

// httplib's pool, timing how long each accepted connection waits for a free worker.
class TimedTaskQueue : public httplib::TaskQueue {
 public:
  TimedTaskQueue(std::size_t threads, LatencyLog& log) : pool_(threads), log_(log) {}
  void enqueue(std::function<void()> fn) override {
    pool_.enqueue([fn = std::move(fn), queued = std::chrono::steady_clock::now(), &log = log_] {
      log.record(LatencyLog::Kind::WaitForWorker, std::chrono::steady_clock::now() - queued);
      fn();
    });
  }
  void shutdown() override { pool_.shutdown(); }

 private:
  httplib::ThreadPool pool_;
  LatencyLog& log_;
};

// More connections than cores only queue up inside the database.
constexpr std::size_t kMaxDbConnections = 16;

void log_error(const std::string& what) { std::cerr << "rcflight-server: error: " << what << std::endl; }

// A Host header fit to build picture addresses from: a name or address and an optional port.
bool is_plain_host(const std::string& host) {
  static const std::regex pattern(R"(^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9.-]+)(:[0-9]{1,5})?$)");
  return host.size() <= 255 && std::regex_match(host, pattern);
}

}  // namespace

struct HttpServer::Services {
  Services(const ServerOptions& o)
      : db(o.db, std::min<std::size_t>(static_cast<std::size_t>(o.threads), kMaxDbConnections),
           o.wal_limit_mib * 1024 * 1024),
        leaderboard(db, o.now_ms),
        house_ads(db),
        presence(db, o.now_ms, {.retention_days = o.presence_days}),
        limiter(o.rate_limit, o.burst),
        countries(o.geoip_file.empty() ? std::make_unique<CountryLookup>()
                                       : std::make_unique<CountryLookup>(o.geoip_file)) {}
  Database db;
  Leaderboard leaderboard;
  HouseAds house_ads;
  Presence presence;
  RateLimiter limiter;
  std::unique_ptr<CountryLookup> countries;
};

HttpServer::HttpServer(ServerOptions options) : options_(std::move(options)) {
  if (!options_.now_ms) options_.now_ms = system_now_ms;
  if (options_.threads < 1) throw std::invalid_argument("--threads must be at least 1");
  if (options_.client_timeout < 1) throw std::invalid_argument("--client-timeout must be at least 1");
  if (options_.behind_proxy == !options_.cert_file.empty())
    throw std::invalid_argument("give either --cert and --key, or --behind-proxy");
  if (!options_.cert_file.empty() && options_.key_file.empty()) throw std::invalid_argument("--cert needs --key");
  if (!options_.public_url.empty() && !is_valid_ad_url(options_.public_url + "/"))
    throw std::invalid_argument("--public-url must be an https address");
  services_ = std::make_unique<Services>(options_);
  if (options_.behind_proxy) {
    http_ = std::make_unique<httplib::Server>();
  } else {
    auto tls = std::make_unique<httplib::SSLServer>(options_.cert_file.c_str(), options_.key_file.c_str());
    if (!tls->is_valid())
      throw std::invalid_argument("cannot use the certificate " + options_.cert_file + " and key " + options_.key_file);
    http_ = std::move(tls);
  }
  const auto threads = static_cast<std::size_t>(options_.threads);
  // httplib takes ownership of the queue it is handed and deletes it when it stops.
  http_->new_task_queue = [this, threads] { return std::make_unique<TimedTaskQueue>(threads, latency_).release(); };
  // Replies are small and written in pieces; without this each waits for the delayed ACK.
  http_->set_tcp_nodelay(true);
  http_->set_payload_max_length(kMaxBody);
  http_->set_read_timeout(options_.client_timeout, 0);
  http_->set_write_timeout(options_.client_timeout, 0);
  http_->set_keep_alive_timeout(options_.client_timeout);
  http_->set_keep_alive_max_count(1000);
  // httplib listens with a backlog of 5: the connections of a burst beyond it have their first
  // packet dropped, and each of those clients waits a second to try again. The socket is kept
  // here to listen again with the system's limit once bound.
  http_->set_socket_options([this](socket_t sock) {
    httplib::default_socket_options(sock);
    listen_socket_ = sock;
  });
  add_routes();
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.host);
    if (port_ <= 0) throw std::runtime_error("cannot listen on " + options_.host);
  } else {
    if (!http_->bind_to_port(options_.host, options_.port))
      throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    port_ = options_.port;
  }
  if (::listen(listen_socket_, SOMAXCONN) != 0) throw std::runtime_error("cannot listen on " + options_.host);
}

HttpServer::~HttpServer() = default;

bool HttpServer::running() const { return http_->is_running(); }

bool HttpServer::run() { return http_->listen_after_bind(); }

void HttpServer::stop() { http_->stop(); }

void HttpServer::add_routes() {
  Services& s = *services_;
  const bool behind_proxy = options_.behind_proxy;
  const auto address_of = [behind_proxy](const httplib::Request& req) {
    std::string address = req.remote_addr;
    // Only a proxy of ours puts the address there; its last entry is the one the proxy saw.
    if (behind_proxy && req.has_header("X-Forwarded-For")) {
      std::string forwarded = req.get_header_value("X-Forwarded-For");
      if (const auto comma = forwarded.rfind(','); comma != std::string::npos) forwarded.erase(0, comma + 1);
      const auto first = forwarded.find_first_not_of(' ');
      const auto last = forwarded.find_last_not_of(' ');
      if (first != std::string::npos) address = forwarded.substr(first, last - first + 1);
    }
    return address;
  };
  const auto client_of = [&s, address_of](const httplib::Request& req) {
    Client c{address_of(req), {}};
    c.country = s.countries->country(c.address);
    return c;
  };

  http_->set_logger([this](const httplib::Request& req, const httplib::Response&) {
    // A request refused before routing (too large, unreadable) has no start.
    auto& start = request_start();
    if (start == std::chrono::steady_clock::time_point{}) return;
    latency_.record(kind_of(req), std::chrono::steady_clock::now() - start);
    start = {};
  });
  http_->set_pre_routing_handler([&s, address_of](const httplib::Request& req, httplib::Response& res) {
    request_start() = std::chrono::steady_clock::now();
    if (s.limiter.allow(address_of(req))) return httplib::Server::HandlerResponse::Unhandled;
    send(res, {429, "too many requests\n"});
    return httplib::Server::HandlerResponse::Handled;
  });
  http_->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      log_error(req.method + " " + req.path + ": " + e.what());
    } catch (...) {
      log_error(req.method + " " + req.path + ": unknown failure");
    }
    send(res, {500, "internal error\n"});
  });
  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 404) res.set_content("not found\n", "text/plain");
    if (res.status == 413) res.set_content("request too large\n", "text/plain");
  });

  http_->Get("/", [](const httplib::Request&, httplib::Response& res) { send(res, {200, "rcflight-server\n"}); });
  http_->Post("/anonleader/v2.php", [&s, client_of](const httplib::Request& req, httplib::Response& res) {
    send(res, s.leaderboard.handle(req.params, client_of(req)));
  });
  http_->Post("/morbelquin/morbeladfeed.php", [&s, this](const httplib::Request& req, httplib::Response& res) {
    std::string base = options_.public_url;
    if (base.empty()) {
      const std::string host = req.get_header_value("Host");
      base = "https://" + (is_plain_host(host) ? host : options_.host + ":" + std::to_string(port_));
    }
    send(res, s.house_ads.handle(req.params, base));
  });
  http_->Get(R"(/ads/([a-z0-9]{1,64}\.(png|jpg)))", [&s](const httplib::Request& req, httplib::Response& res) {
    send(res, s.house_ads.picture(req.matches[1]));
    res.set_header("Cache-Control", "public, max-age=86400");
  });
  http_->Get("/index.php", [&s, client_of](const httplib::Request& req, httplib::Response& res) {
    send(res, s.presence.handle(req.params, client_of(req)));
  });
}

}  // namespace rcserver
