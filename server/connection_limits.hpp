// The cap on open connections, in total and per client address: a connection past either is
// closed as soon as it is accepted, so no client can hold more than its share of the server.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace rcserver {

class ConnectionLimits {
 public:
  ConnectionLimits(std::size_t total, std::size_t per_address) : total_(total), per_address_(per_address) {}

  // Counts a connection while it is held.
  class Ticket {
   public:
    Ticket(ConnectionLimits& limits, std::string address) : limits_(&limits), address_(std::move(address)) {}
    Ticket(Ticket&& other) noexcept
        : limits_(std::exchange(other.limits_, nullptr)), address_(std::move(other.address_)) {}
    Ticket& operator=(Ticket&&) = delete;
    ~Ticket() {
      if (limits_) limits_->release(address_);
    }

   private:
    ConnectionLimits* limits_;
    std::string address_;
  };

  // A ticket, or none when the connection is over a cap. An empty `address` (a listed proxy,
  // which carries many clients) counts only towards the total.
  std::optional<Ticket> admit(const std::string& address);
  std::size_t open() const { return open_.load(std::memory_order_relaxed); }

 private:
  void release(const std::string& address);

  std::size_t total_;
  std::size_t per_address_;
  std::atomic<std::size_t> open_ = 0;
  std::mutex mutex_;
  std::unordered_map<std::string, std::size_t> per_peer_;
};

}  // namespace rcserver
