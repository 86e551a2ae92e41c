#include "platform/net/http_client.hpp"

#include <algorithm>

// The worker that moves the bytes: libcurl natively, the browser's fetch in the web build.
#ifdef __EMSCRIPTEN__
#include "platform/net/fetch_worker.hpp"
#else
#include "platform/net/curl_worker.hpp"
#endif
#include "platform/system/settings.hpp"

namespace rc {

HttpClient::HttpClient(HttpClientOptions options) : worker_(std::make_unique<Worker>(std::move(options))) {
  pending_.reserve(kPendingRoom);
}

std::unique_ptr<HttpClient> HttpClient::make_fallback(Engine& engine) {
  auto client = std::make_unique<HttpClient>(HttpClientOptions{engine.service<Settings>().value("net.ca_file")});
  // The engine keeps it until its own end, so it never calls a client that is gone.
  engine.add_listener(FramePhase::Replies, client.get());
  return client;
}

HttpClient::~HttpClient() = default;

WebRequest HttpClient::get(const std::string& url) { return send(Kind::Text, url, false, {}); }

WebRequest HttpClient::post_form(const std::string& url, const Form& form) {
  return send(Kind::Text, url, true, form.encode());
}

WebRequest HttpClient::get_picture(const std::string& url) { return send(Kind::Picture, url, false, {}); }

WebRequest HttpClient::send(Kind kind, std::string_view url, bool post, std::string body) {
  const std::uint64_t id = next_id_++;
  auto state = std::make_unique<WebRequestState>();
  pending_.emplace_back(id, state.get());
  worker_->submit(id, kind, url, post, std::move(body));
  return WebRequest(this, id, std::move(state));
}

void HttpClient::start() {
  if (started_) return;
  started_ = true;
  worker_->start();
}

bool HttpClient::loaded() const { return worker_->loaded.load(std::memory_order_acquire); }

std::vector<std::pair<std::uint64_t, WebRequestState*>>::iterator HttpClient::pending(std::uint64_t id) {
  return std::find_if(pending_.begin(), pending_.end(), [id](const auto& p) { return p.first == id; });
}

void HttpClient::cancel(std::uint64_t id) {
  const auto it = pending(id);
  if (it == pending_.end()) return;
  pending_.erase(it);
  worker_->cancel(id);
}

void HttpClient::deliver() {
  for (auto& [id, result] : worker_->take_finished()) {
    const auto it = pending(id);
    // Cancelled on the main thread after the worker finished it: dropped.
    if (it == pending_.end()) continue;
    it->second->result = std::move(result);
    it->second->done = true;
    pending_.erase(it);
  }
}

}  // namespace rc
