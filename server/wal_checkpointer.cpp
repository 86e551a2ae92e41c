/*
 * A thread started by the constructor sleeps on wake_ and runs one passive checkpoint per timeout;
 * the destructor sets stopping_, wakes the thread and joins it.
 */
#include "server/wal_checkpointer.hpp"

#include <iostream>

namespace rcserver {

WalCheckpointer::WalCheckpointer(std::unique_ptr<Connection> connection, std::mutex& checkpoints, LatencyLog* timings)
    : connection_(std::move(connection)), checkpoints_(checkpoints), timings_(timings), thread_([this] { loop(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void WalCheckpointer::loop() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, kInterval, [this] { return stopping_; })) {
    // Released for the copy, so the destructor can set stopping_ without waiting for the disk. The
    // predicate is tested again before the next sleep, so a stop set meanwhile is not missed.
    lock.unlock();
    try {
      // PASSIVE copies what no reader still needs and never blocks a writer or a reader.
      std::lock_guard copying(checkpoints_);
      const auto started = std::chrono::steady_clock::now();
      connection_->query("PRAGMA wal_checkpoint(PASSIVE)");
      if (timings_) timings_->record(LatencyLog::Kind::Checkpoint, std::chrono::steady_clock::now() - started);
    } catch (const DbError& e) {
      std::cerr << "rcflight-server: error: checkpoint: " << e.what() << std::endl;
    }
    lock.lock();
  }
}

}  // namespace rcserver
