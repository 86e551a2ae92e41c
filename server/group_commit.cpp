#include "server/group_commit.hpp"

#include <algorithm>

namespace rcserver {

void GroupCommit::run(const std::function<void(Connection&)>& work) {
  Job job{&work, nullptr};
  std::unique_lock lock(mutex_);
  queue_.push_back(&job);
  while (!job.done) {
    if (committing_) {
      finished_.wait(lock);
      continue;
    }
    // This thread commits the queued writes, its own among them.
    committing_ = true;
    const std::size_t take = std::min(queue_.size(), kMaxBatch);
    std::vector<Job*> batch(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(take));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(take));
    lock.unlock();
    commit(batch);
    lock.lock();
    for (Job* j : batch) j->done = true;
    committing_ = false;
    finished_.notify_all();
  }
  if (job.error) std::rethrow_exception(job.error);
}

void GroupCommit::commit(const std::vector<Job*>& batch) {
  auto lease = writer_.acquire();
  try {
    lease->begin();
    for (Job* j : batch) {
      lease->execute("SAVEPOINT job");
      try {
        (*j->work)(*lease);
      } catch (...) {
        j->error = std::current_exception();
        lease->execute("ROLLBACK TO job");
      }
      lease->execute("RELEASE job");
    }
    lease->execute("COMMIT");
  } catch (...) {
    // Nothing of the batch is known to be stored: every write in it fails.
    try {
      lease->execute("ROLLBACK");
    } catch (...) {
      // No transaction is left open to undo.
    }
    for (Job* j : batch)
      if (!j->error) j->error = std::current_exception();
  }
}

}  // namespace rcserver
