#include "platform/system/log.hpp"

#include <algorithm>
#include <cstring>

namespace rc {

namespace {
// Room for the longest lines the game writes; a longer one grows the buffer once.
constexpr std::size_t kLineRoom = 1024;
}  // namespace

LogEntries::LogEntries() : slots_(kMaxEntries), text_(std::make_unique_for_overwrite<char[]>(kMaxBytes)) {}

void LogEntries::drop_oldest() {
  first_ = (first_ + 1) % kMaxEntries;
  --count_;
}

void LogEntries::push(LogLevel level, std::string_view line) {
  line = line.substr(0, kMaxBytes);
  // Every entry takes at least a byte, so an empty one has a place in the ring's order too.
  const std::size_t room = std::max<std::size_t>(line.size(), 1);
  if (count_ == kMaxEntries) drop_oldest();
  std::size_t at = head_;
  if (at + room > kMaxBytes) {
    // The text wraps to the start: the oldest lines, at the end of the storage, go first.
    while (count_ && offset(front()) >= head_) drop_oldest();
    at = 0;
  }
  // Then every older line whose text the new one overwrites.
  while (count_ && offset(front()) < at + room && at < offset(front()) + extent(front())) drop_oldest();
  std::memcpy(text_.get() + at, line.data(), line.size());
  slots_[(first_ + count_) % kMaxEntries] = {level, std::string_view(text_.get() + at, line.size())};
  ++count_;
  head_ = at + room;
}

void LogEntries::clear() { first_ = count_ = head_ = 0; }

Log::Log() { line_.reserve(kLineRoom); }
Log::~Log() = default;

void Log::info(std::string_view line) { write(LogLevel::Info, line); }
void Log::error(std::string_view line) { write(LogLevel::Error, line); }
void Log::info(std::initializer_list<std::string_view> pieces) { write(LogLevel::Info, pieces); }
void Log::error(std::initializer_list<std::string_view> pieces) { write(LogLevel::Error, pieces); }

bool Log::open_file(const std::string& path) {
  const std::lock_guard lock(mutex_);
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  file_.reset(f);
  return true;
}

bool Log::contains(std::string_view line) const {
  const std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == line; });
}

void Log::write(LogLevel level, std::initializer_list<std::string_view> pieces) {
  const std::lock_guard lock(mutex_);
  line_.clear();
  for (std::string_view p : pieces) line_ += p;
  write_locked(level, line_);
}

void Log::write(LogLevel level, std::string_view line) {
  const std::lock_guard lock(mutex_);
  write_locked(level, line);
}

void Log::write_locked(LogLevel level, std::string_view line) {
  if (console_) {
    std::FILE* out = level == LogLevel::Error ? stderr : stdout;
    // Each line leaves whole, under the stream's own lock: standard output held in its buffer
    // was cut wherever the buffer filled, and an error line (standard error, often the same
    // file) landed in the middle of an ordinary one.
    ::flockfile(out);
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
    ::funlockfile(out);
  }
  if (file_) {
    const bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size() &&
                         std::fputc('\n', file_.get()) != EOF && std::fflush(file_.get()) == 0;
    file_failed_ = file_failed_ || !written;
  }
  if (recording_) entries_.push(level, line);
}

}  // namespace rc
