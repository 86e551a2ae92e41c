#pragma once
// A real HTTPS server on 127.0.0.1 (cpp-httplib with OpenSSL, a free port) for the web client
// and the online components. It records every request and answers each path as the test tells
// it: a body and status, a reply held until released, a dropped connection, an endless body, a
// large body without a length, or a redirect.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/test_ca.hpp"

namespace httplib {
class SSLServer;
}

namespace rc::test {

struct TestReply {
  // Trickle: the body one byte a second, chunked.
  enum class Mode { Plain, Held, Dropped, Endless, Unsized, Redirect, Trickle };
  Mode mode = Mode::Plain;
  int status = 200;
  std::string body;
  std::string content_type = "text/plain";
  std::size_t unsized_bytes = 0;  // Unsized: this many bytes, chunked, with no Content-Length
  std::string location;           // Redirect

  static TestReply text(std::string body, int status = 200) {
    TestReply r;
    r.body = std::move(body);
    r.status = status;
    return r;
  }
  static TestReply held(std::string body) {
    TestReply r = text(std::move(body));
    r.mode = Mode::Held;
    return r;
  }
  static TestReply with(Mode m) {
    TestReply r;
    r.mode = m;
    return r;
  }
  static TestReply redirect(std::string to) {
    TestReply r = with(Mode::Redirect);
    r.location = std::move(to);
    r.status = 302;
    return r;
  }
};

struct RecordedRequest {
  std::string method;
  std::string path;   // without the query
  std::string query;  // the raw text after "?"
  std::string body;
  std::string content_type;
  std::multimap<std::string, std::string> headers;
  std::vector<std::pair<std::string, std::string>> form;  // the body's fields in their order, decoded
};

class HttpsTestServer {
 public:
  explicit HttpsTestServer(const TestCert& cert);
  ~HttpsTestServer();
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  int port() const { return port_; }
  // "https://127.0.0.1:PORT" + path.
  std::string url(const std::string& path = "/") const;

  // How to answer a path from now on; unknown paths get 404.
  void on(const std::string& path, TestReply reply);
  // A reply for the next request of a path only; queued replies go first, in order.
  void once(const std::string& path, TestReply reply);
  // Lets every held reply go (and those held later, until hold_again).
  void release_held();
  void hold_again();

  std::vector<RecordedRequest> requests() const;
  std::size_t request_count() const;
  // Waits in wall time until at least n requests came in.
  bool wait_for_requests(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Held replies waiting now.
  std::size_t held_count() const;

 private:
  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
  std::thread thread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, TestReply> replies_;
  std::map<std::string, std::deque<TestReply>> queued_;
  std::vector<RecordedRequest> requests_;
  bool released_ = false;
  std::size_t held_ = 0;
};

// Percent-decodes a form field (with "+" as a blank).
std::string form_decode(const std::string& s);

}  // namespace rc::test
