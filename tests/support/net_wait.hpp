#pragma once
// Waits in wall time for a web request, handing finished transfers over as a frame would.
#include <chrono>
#include <thread>

#include "platform/net/http_client.hpp"

namespace rc::test {

inline bool wait_done(HttpClient& net, const WebRequest& req, std::chrono::seconds timeout = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!req.done() && std::chrono::steady_clock::now() < end) {
    net.deliver();
    if (!req.done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return req.done();
}

}  // namespace rc::test
