// Shared set-up for the server's tests: a temporary folder with a dev certificate, a fresh
// database of either kind, a server running on loopback and an HTTPS client that verifies it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "server/dev_cert.hpp"
#include "server/http_server.hpp"
#include "server/pg_connection.hpp"

namespace rctest {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "rcserver-test.XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The base URL of the test PostgreSQL cluster that CTest starts, or empty when none runs.
inline std::string pg_base_url() {
  if (const char* env = std::getenv("RCFLIGHT_TEST_PG")) return env;
  std::ifstream in(std::string(RC_BINARY_DIR) + "/pg-test/url");
  std::string url;
  std::getline(in, url);
  return url;
}

// A database of its own for one test: a SQLite file in `dir`, or a new PostgreSQL database.
inline std::string fresh_database(const std::string& backend, const fs::path& dir) {
  if (backend == "sqlite") return (dir / "server.db").string();
  static std::atomic<int> counter = 0;
  const std::string base = pg_base_url();
  const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  rcserver::PgConnection admin(base + "postgres");
  admin.execute("CREATE DATABASE " + name);
  return base + name;
}

// A test clock: every read is one millisecond later, so "earlier" is never a tie.
class StepClock {
 public:
  std::int64_t operator()() { return now_ += 1; }

 private:
  std::atomic<std::int64_t> now_ = 1'800'000'000'000;
};

class RunningServer {
 public:
  explicit RunningServer(rcserver::ServerOptions options) : server_(std::move(options)) {
    thread_ = std::thread([this] { server_.run(); });
    while (!server_.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~RunningServer() {
    server_.stop();
    thread_.join();
  }
  int port() const { return server_.port(); }

 private:
  rcserver::HttpServer server_;
  std::thread thread_;
};

struct Answer {
  int status = 0;
  std::string body;
};

// A parameterised fixture: each test runs once on SQLite and once on PostgreSQL.
class ServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // A write to a server that went away must fail, not end the test program.
    signal(SIGPIPE, SIG_IGN);
    if (GetParam() == "postgresql" && pg_base_url().empty()) GTEST_SKIP() << "no test PostgreSQL cluster running";
    rcserver::make_dev_cert(dir_.path() / "certs");
    db_ = fresh_database(GetParam(), dir_.path());
  }

  rcserver::ServerOptions options() {
    rcserver::ServerOptions o;
    o.cert_file = (dir_.path() / "certs/server.pem").string();
    o.key_file = (dir_.path() / "certs/server.key").string();
    o.db = db_;
    o.rate_limit = 0;
    o.registrations_per_minute = 0;
    o.updates_per_minute = 0;
    o.threads = 4;
    o.now_ms = std::ref(clock_);
    return o;
  }

  void start(rcserver::ServerOptions o) { server_ = std::make_unique<RunningServer>(std::move(o)); }
  void start() { start(options()); }

  std::unique_ptr<httplib::SSLClient> client() {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", server_->port());
    c->set_ca_cert_path((dir_.path() / "certs/ca.pem").c_str());
    c->enable_server_certificate_verification(true);
    return c;
  }

  Answer post(const std::string& path, const httplib::Params& form) {
    if (!client_) client_ = client();
    auto res = client_->Post(path.c_str(), form);
    if (!res) return {-1, httplib::to_string(res.error())};
    return {res->status, res->body};
  }
  Answer get(const std::string& path) {
    if (!client_) client_ = client();
    auto res = client_->Get(path.c_str());
    if (!res) return {-1, httplib::to_string(res.error())};
    return {res->status, res->body};
  }
  Answer leaderboard(const httplib::Params& form) { return post("/anonleader/v2.php", form); }

  TempDir dir_;
  std::string db_;
  StepClock clock_;
  std::unique_ptr<RunningServer> server_;
  std::unique_ptr<httplib::SSLClient> client_;
};

}  // namespace rctest
