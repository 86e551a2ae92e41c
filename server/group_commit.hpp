// Writes to SQLite from many threads, committed together: while one thread commits, the writes
// that arrive meanwhile queue up, and the next of their threads runs them all in one transaction,
// each in its own savepoint (so a failing write undoes only itself), and commits them with one
// sync. Every caller returns only after the commit that holds its write, so nothing is
// acknowledged before it is durable; a full sync costs about as much for a batch as for one write.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "server/connection_pool.hpp"

namespace rcserver {

class GroupCommit {
 public:
  static constexpr std::size_t kMaxBatch = 256;

  explicit GroupCommit(ConnectionPool& writer) : writer_(writer) {}

  // Runs `work` in a committed transaction; rethrows what `work` (or the commit) threw.
  void run(const std::function<void(Connection&)>& work);

 private:
  struct Job {
    const std::function<void(Connection&)>* work;
    std::exception_ptr error;
    bool done = false;
  };
  void commit(const std::vector<Job*>& batch);

  ConnectionPool& writer_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<Job*> queue_;
  bool committing_ = false;
};

}  // namespace rcserver
