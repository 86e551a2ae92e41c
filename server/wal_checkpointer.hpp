// Copies SQLite's write-ahead log back into the database file on a thread of its own. Left to
// itself, SQLite does it inside the commit that fills the log past 1,000 pages, and every write
// waiting on that commit waits for the copy and its sync too; here commits only append to the
// log (with their own sync) while the copy runs beside them. This copy never waits, so it cannot
// start the log again while readers keep reading from it; the writer's own connection empties the
// log when it passes its limit (SqliteConnection::bound_log).
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "server/connection.hpp"
#include "server/latency_log.hpp"

namespace rcserver {

class WalCheckpointer {
 public:
  static constexpr std::chrono::milliseconds kInterval{100};

  // `checkpoints` is held by each copy (see SqliteConnection::bound_log); `timings`, when given,
  // receives the time of each checkpoint.
  WalCheckpointer(std::unique_ptr<Connection> connection, std::mutex& checkpoints, LatencyLog* timings);
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

 private:
  void loop();

  std::unique_ptr<Connection> connection_;
  std::mutex& checkpoints_;
  LatencyLog* timings_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rcserver
