/*
 * Runs an HTTPS server on its own thread and answers each request as the test has scripted it,
 * while keeping a record of what came in. One handler serves both GET and POST: it stores the
 * request, picks a queued reply for the path, else the standing one, else 404, and then sends it
 * in the way its mode asks. The test's thread and the handler share the replies, the record and
 * the hold flag under one mutex, and a condition variable wakes both held handlers and tests
 * waiting for requests.
 */
#include "tests/support/https_test_server.hpp"

#include <httplib.h>

#include <cctype>
#include <stdexcept>

namespace rc::test {

std::string form_decode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      // A "%" without two hex digits after it is kept as it stands, so "100%" stays "100%" while
      // "a%26b" becomes "a&b".
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

namespace {

// Splits at "&" and "=" before decoding, so an encoded separator stays inside its value:
// "a=1%262&b" gives ("a", "1&2") and ("b", ""). An empty body gives no fields, but a trailing "&"
// adds an empty one.
std::vector<std::pair<std::string, std::string>> parse_form(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t start = 0;
  while (start <= body.size() && !body.empty()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    const std::size_t eq = pair.find('=');
    if (eq == std::string::npos)
      fields.emplace_back(form_decode(pair), "");
    else
      fields.emplace_back(form_decode(pair.substr(0, eq)), form_decode(pair.substr(eq + 1)));
    start = end + 1;
  }
  return fields;
}

}  // namespace

HttpsTestServer::HttpsTestServer(const TestCert& cert)
    : server_(std::make_unique<httplib::SSLServer>(cert.cert.get(), cert.key.get())) {
  if (!server_->is_valid()) throw std::runtime_error("test server TLS set-up");
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    TestReply reply;
    {
      std::unique_lock lock(mutex_);
      RecordedRequest r;
      r.method = req.method;
      r.path = req.path;
      const auto q = req.target.find('?');
      // The path is matched without the query, so one scripted reply serves a path whatever its
      // parameters.
      if (q != std::string::npos) r.query = req.target.substr(q + 1);
      r.body = req.body;
      r.content_type = req.get_header_value("Content-Type");
      for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
      // The type must match exactly; with a charset suffix, form stays empty and only the raw body
      // is kept.
      if (r.content_type == "application/x-www-form-urlencoded") r.form = parse_form(req.body);
      // Recorded before a reply is chosen, so requests that get 404 or are held count too.
      requests_.push_back(std::move(r));
      changed_.notify_all();
      auto it = replies_.find(req.path);
      auto queued = queued_.find(req.path);
      if (queued != queued_.end() && !queued->second.empty()) {
        reply = std::move(queued->second.front());
        queued->second.pop_front();
      } else if (it == replies_.end()) {
        res.status = 404;
        res.set_content("not here", "text/plain");
        return;
      } else {
        reply = it->second;
      }
      if (reply.mode == TestReply::Mode::Held) {
        ++held_;
        changed_.notify_all();
        // The wait gives up the mutex, so other requests are still answered and release_held() can
        // get in. If released_ is already true, the reply goes out at once.
        changed_.wait(lock, [this] { return released_; });
        --held_;
      }
    }
    // From here on only the local reply is used, without the mutex, so a slow body does not block
    // the test or other requests.
    res.status = reply.status;
    switch (reply.mode) {
      case TestReply::Mode::Plain:
      case TestReply::Mode::Held:
        res.set_content(reply.body, reply.content_type);
        break;
      case TestReply::Mode::Redirect:
        res.set_redirect(reply.location, reply.status);
        break;
      case TestReply::Mode::Dropped:
        // Promises a body and closes the connection after a few bytes.
        res.set_content_provider(1000, "text/plain", [](std::size_t, std::size_t, httplib::DataSink& sink) {
          sink.write("partial", 7);
          return false;
        });
        break;
      case TestReply::Mode::Endless:
        // sink.done() is never called, so the body goes on until a write fails or the server
        // stops.
        res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
          static const std::string block(64 * 1024, 'x');
          return sink.write(block.data(), block.size());
        });
        break;
      case TestReply::Mode::Trickle: {
        // The provider runs after this handler has returned, so it captures its own copy of the
        // body.
        const std::string body = reply.body;
        res.set_chunked_content_provider("text/plain", [body](std::size_t offset, httplib::DataSink& sink) {
          if (offset >= body.size()) {
            sink.done();
            return true;
          }
          std::this_thread::sleep_for(std::chrono::seconds(1));
          return sink.write(body.data() + offset, 1);
        });
        break;
      }
      case TestReply::Mode::Unsized: {
        const std::size_t total = reply.unsized_bytes;
        res.set_chunked_content_provider("text/plain", [total](std::size_t offset, httplib::DataSink& sink) {
          static const std::string block(64 * 1024, 'y');
          if (offset >= total) {
            sink.done();
            return true;
          }
          // The last block is cut to the rest: 150000 bytes go out as 65536, 65536 and 18928.
          return sink.write(block.data(), std::min(block.size(), total - offset));
        });
        break;
      }
    }
  };
  server_->Get(".*", handle);
  server_->Post(".*", handle);
  // Binding before the thread starts means the port is known to url() once the constructor
  // returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test server bind");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() does nothing before the server runs, and the join would then wait for ever.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpsTestServer::~HttpsTestServer() {
  // A handler still waiting on a held reply would keep the server from finishing, and the join
  // below would hang.
  release_held();
  server_->stop();
  thread_.join();
}

std::string HttpsTestServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

// Replaces the standing reply. Replies queued with once() still go first, and a request already
// being held keeps the copy it took.
void HttpsTestServer::on(const std::string& path, TestReply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

void HttpsTestServer::once(const std::string& path, TestReply reply) {
  std::lock_guard lock(mutex_);
  queued_[path].push_back(std::move(reply));
}

void HttpsTestServer::release_held() {
  std::lock_guard lock(mutex_);
  released_ = true;
  changed_.notify_all();
}

void HttpsTestServer::hold_again() {
  std::lock_guard lock(mutex_);
  released_ = false;
}

std::vector<RecordedRequest> HttpsTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t HttpsTestServer::request_count() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

// n counts all requests since the server was made, not new ones. Returns at once if that many are
// already recorded, and false if the timeout passes first.
bool HttpsTestServer::wait_for_requests(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= n; });
}

std::size_t HttpsTestServer::held_count() const {
  std::lock_guard lock(mutex_);
  return held_;
}

}  // namespace rc::test
