// One line per answered request, appended to a file (or standard error) by a thread of its own so
// that no request waits for the disk:
//   2027-01-04T00:12:03.123Z list 200 0.412ms 523B 203.0.113.0/24
// time (UTC), kind, status, time taken, reply body bytes and the client's network (its address cut
// to /24 or /48: no full address is written).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "server/latency_log.hpp"

namespace rcserver {

class AccessLog {
 public:
  // `path` "-" is standard error. Throws std::runtime_error when the file cannot be opened.
  explicit AccessLog(std::string path);
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  void write(LatencyLog::Kind kind, int status, std::chrono::nanoseconds took, std::size_t bytes,
             std::string_view network);
  // Opens the file again, after a log rotation moved it away (SIGHUP).
  void reopen();

 private:
  void open();
  void loop();
  void flush_locked(std::unique_lock<std::mutex>& lock);

  std::string path_;
  std::mutex file_mutex_;  // held while file_ is written or replaced
  std::FILE* file_ = nullptr;
  std::mutex mutex_;  // guards pending_ and stopping_
  std::condition_variable wake_;
  std::string pending_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rcserver
