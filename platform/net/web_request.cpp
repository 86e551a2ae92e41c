/*
 * Ties a request's lifetime to its transfer: destroying or overwriting an unfinished one takes it
 * out of the client before its state is freed.
 */
#include "platform/net/web_request.hpp"

#include <utility>

#include "platform/net/http_client.hpp"

namespace rc {

WebRequest::WebRequest(WebRequest&& o) noexcept
    : client_(std::exchange(o.client_, nullptr)), id_(std::exchange(o.id_, 0)), state_(std::move(o.state_)) {}

WebRequest& WebRequest::operator=(WebRequest&& o) noexcept {
  if (this != &o) {
    cancel();
    client_ = std::exchange(o.client_, nullptr);
    id_ = std::exchange(o.id_, 0);
    state_ = std::move(o.state_);
  }
  return *this;
}

WebRequest::~WebRequest() { cancel(); }

void WebRequest::cancel() {
  if (client_ && state_ && !state_->done) client_->cancel(id_);
  client_ = nullptr;
}

void WebRequest::Awaiter::await_suspend(Routine::Handle h) const {
  // The condition holds the state's own heap address, which stays the same if the WebRequest is
  // moved.
  const WebRequestState* s = state_;
  WaitUntil(std::function<bool()>([s] { return s->done; })).await_suspend(h);
}

}  // namespace rc
