#pragma once
// One web request, held by the routine that sent it:
//
//   WebRequest req = net.post_form(url, form);
//   co_await req;
//   if (req.result().ok()) …
//
// Destroying an unfinished request (its routine ended with its component) cancels the transfer;
// a reply that arrives later has no effect. The client that made it must outlive it.
#include <cstdint>
#include <memory>

#include "platform/engine/block_pool.hpp"
#include "platform/engine/routine.hpp"
#include "platform/net/http_result.hpp"

namespace rc {

class HttpClient;

// Filled in on the main thread when the client hands the finished transfer over. Requests come
// and go during play (probes, presence pings): their states reuse the memory of those before.
struct WebRequestState {
  bool done = false;
  HttpResult result;

  static void* operator new(std::size_t size) { return BlockPool::take(size); }
  static void operator delete(void* p, std::size_t size) noexcept { BlockPool::give(p, size); }
};

class WebRequest {
 public:
  WebRequest() = default;
  WebRequest(WebRequest&& o) noexcept;
  WebRequest& operator=(WebRequest&& o) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  bool valid() const { return bool(state_); }
  bool done() const { return state_ && state_->done; }
  // Meaningful once done.
  const HttpResult& result() const { return state_->result; }
  // Stops the transfer; the request stays unfinished.
  void cancel();

  // Suspends the routine until the request has finished (checked in the routine pass).
  class Awaiter {
   public:
    explicit Awaiter(const WebRequestState* state) : state_(state) {}
    bool await_ready() const noexcept { return !state_ || state_->done; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

   private:
    const WebRequestState* state_;
  };
  Awaiter operator co_await() const& { return Awaiter(state_.get()); }

 private:
  friend class HttpClient;
  WebRequest(HttpClient* client, std::uint64_t id, std::unique_ptr<WebRequestState> state)
      : client_(client), id_(id), state_(std::move(state)) {}

  HttpClient* client_ = nullptr;
  std::uint64_t id_ = 0;
  std::unique_ptr<WebRequestState> state_;
};

}  // namespace rc
