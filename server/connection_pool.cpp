/*
 * Lends out at most size_ connections, reusing idle ones first and making callers wait when all
 * are out.
 */
#include "server/connection_pool.hpp"

namespace rcserver {

ConnectionPool::ConnectionPool(Factory factory, std::size_t size) : factory_(std::move(factory)), size_(size) {}

ConnectionPool::Lease ConnectionPool::acquire() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [&] { return !idle_.empty() || made_ < size_; });
  if (!idle_.empty()) {
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(c));
  }
  // Claims the place before unlocking, so other threads cannot exceed size_ while the factory runs
  // without the lock.
  ++made_;
  lock.unlock();
  try {
    return Lease(*this, factory_());
  } catch (...) {
    lock.lock();
    // A failed factory call frees its place and wakes a waiter to try.
    --made_;
    freed_.notify_one();
    throw;
  }
}

void ConnectionPool::give_back(std::unique_ptr<Connection> c) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
  }
  freed_.notify_one();
}

}  // namespace rcserver
