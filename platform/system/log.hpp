#pragma once
// The debug log: ordinary lines to standard output, error lines to standard error,
// optionally both to a file too. Every entry is one plain line, exactly as the game words it.
#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace rc {

enum class LogLevel { Info, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view line);
  void error(std::string_view line);

  // Also appends every entry to this file; false when it cannot be opened.
  bool open_file(const std::string& path);
  // True once a line could not be written to that file (a full disk, /dev/full).
  bool file_failed() const { return file_failed_; }
  // Console output off keeps tests and benchmarks quiet; the entries are still kept.
  void set_console(bool on) { console_ = on; }
  // Keeps the latest entries in memory so tests can read what was logged; a long run keeps only
  // the last kKeptEntries (every line still goes to the console and the file).
  static constexpr std::size_t kKeptEntries = 10000;
  void set_recording(bool on) { recording_ = on; }
  const std::deque<LogEntry>& entries() const { return entries_; }
  bool contains(std::string_view line) const;
  void clear() { entries_.clear(); }

 private:
  void write(LogLevel level, std::string_view line);

  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
  bool file_failed_ = false;
  bool console_ = true;
  bool recording_ = true;
  std::deque<LogEntry> entries_;
};

}  // namespace rc
