/*
 * Counts open connections in total and per address under one mutex: admit raises the counts, and
 * the ticket it returns lowers them through release when it is destroyed.
 */
#include "server/connection_limits.hpp"

namespace rcserver {

std::optional<ConnectionLimits::Ticket> ConnectionLimits::admit(const std::string& address) {
  std::lock_guard lock(mutex_);
  if (open_.load(std::memory_order_relaxed) >= total_) return std::nullopt;
  if (!address.empty()) {
    std::size_t& held = per_peer_[address];
    if (held >= per_address_) {
      // With a per-address cap of 0 the lookup above has just created this entry; it is removed so
      // that refused addresses do not pile up.
      if (held == 0) per_peer_.erase(address);
      return std::nullopt;
    }
    ++held;
  }
  open_.fetch_add(1, std::memory_order_relaxed);
  return Ticket(*this, address);
}

void ConnectionLimits::release(const std::string& address) {
  std::lock_guard lock(mutex_);
  open_.fetch_sub(1, std::memory_order_relaxed);
  if (address.empty()) return;
  const auto it = per_peer_.find(address);
  if (it != per_peer_.end() && --it->second == 0) per_peer_.erase(it);
}

}  // namespace rcserver
