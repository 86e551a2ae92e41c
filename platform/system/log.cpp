#include "platform/system/log.hpp"

#include <algorithm>

namespace rc {

Log::Log() = default;
Log::~Log() = default;

void Log::info(std::string_view line) { write(LogLevel::Info, line); }
void Log::error(std::string_view line) { write(LogLevel::Error, line); }

bool Log::open_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  file_.reset(f);
  return true;
}

bool Log::contains(std::string_view line) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == line; });
}

void Log::write(LogLevel level, std::string_view line) {
  if (console_) {
    std::FILE* out = level == LogLevel::Error ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    if (level == LogLevel::Error) std::fflush(out);
  }
  if (file_) {
    const bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size() &&
                         std::fputc('\n', file_.get()) != EOF && std::fflush(file_.get()) == 0;
    file_failed_ = file_failed_ || !written;
  }
  if (!recording_) return;
  if (entries_.size() == kKeptEntries) entries_.pop_front();
  entries_.push_back({level, std::string(line)});
}

}  // namespace rc
