/*
 * Callers of write() format a line and append it to pending_ in memory; a single background thread
 * takes the whole buffer and writes it out. Two mutexes keep these apart: mutex_ covers the buffer
 * and is released during disk work, file_mutex_ covers the file, so reopen() cannot swap it in the
 * middle of a write.
 */
#include "server/access_log.hpp"

#include <ctime>
#include <stdexcept>

namespace rcserver {
namespace {

constexpr std::size_t kFlushAt = 64 * 1024;
constexpr auto kFlushEvery = std::chrono::milliseconds(200);

}  // namespace

AccessLog::AccessLog(std::string path) : path_(std::move(path)) {
  // Opens before the thread starts: a failure throws with no thread to join, and loop() never
  // meets a null file_.
  open();
  thread_ = std::thread([this] { loop(); });
}

AccessLog::~AccessLog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  if (file_ && file_ != stderr) std::fclose(file_);
}

void AccessLog::open() {
  if (path_ == "-") {
    file_ = stderr;
    return;
  }
  // The new file is opened before the old one is closed, so when this throws during reopen() the
  // log goes on in the old file.
  std::FILE* file = std::fopen(path_.c_str(), "a");
  if (!file) throw std::runtime_error("cannot open the access log " + path_);
  if (file_) std::fclose(file_);
  file_ = file;
}

void AccessLog::reopen() {
  std::lock_guard lock(file_mutex_);
  if (path_ != "-") open();
}

void AccessLog::write(LatencyLog::Kind kind, int status, std::chrono::nanoseconds took, std::size_t bytes,
                      std::string_view network) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char line[160];
  const std::size_t stamp = std::strftime(line, sizeof line, "%Y-%m-%dT%H:%M:%S", &utc);
  std::string kind_name(LatencyLog::name(kind));
  // Blanks separate the fields of a line, so a kind's name must not contain one.
  for (char& c : kind_name)
    if (c == ' ') c = '_';
  const int n =
      std::snprintf(line + stamp, sizeof line - stamp, ".%03dZ %s %d %.3fms %zuB %.*s\n", static_cast<int>(millis),
                    kind_name.c_str(), status, std::chrono::duration<double, std::milli>(took).count(), bytes,
                    static_cast<int>(network.size()), network.data());
  std::lock_guard lock(mutex_);
  pending_.append(line, stamp + static_cast<std::size_t>(std::max(0, n)));
  if (pending_.size() >= kFlushAt) wake_.notify_one();
}

// Entered and left with `lock` held, but released for the write, so lines can be added meanwhile.
void AccessLog::flush_locked(std::unique_lock<std::mutex>& lock) {
  std::string out;
  out.swap(pending_);
  lock.unlock();
  if (!out.empty()) {
    std::lock_guard file_lock(file_mutex_);
    std::fwrite(out.data(), 1, out.size(), file_);
    std::fflush(file_);
  }
  lock.lock();
}

void AccessLog::loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, kFlushEvery, [this] { return stopping_ || pending_.size() >= kFlushAt; });
    flush_locked(lock);
  }
  // Picks up lines added while the last write had the mutex released.
  flush_locked(lock);
}

}  // namespace rcserver
