#pragma once
// The debug log: ordinary lines to standard output, error lines to standard error,
// optionally both to a file too. Every entry is one plain line, exactly as the game words it.
//
// Writing a line allocates nothing once the log exists: a line given in pieces is joined in a
// kept buffer, and the entries kept for tests live in storage made with the log.
//
// Any thread may log (the save is opened and the content read on workers): each line is written
// whole, to the console, the file and the kept entries, before another thread's line.
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

enum class LogLevel { Info, Error };

struct LogEntry {
  LogLevel level = LogLevel::Info;
  // Points into the log's own storage: valid until the entry is dropped or the log cleared.
  std::string_view text;
};

// The kept entries, oldest first: a ring of entries over a ring of text, both made once.
class LogEntries {
 public:
  static constexpr std::size_t kMaxEntries = 10000;
  static constexpr std::size_t kMaxBytes = std::size_t(1) << 20;

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = LogEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const LogEntry*;
    using reference = const LogEntry&;
    iterator(const LogEntries* list, std::size_t i) : list_(list), i_(i) {}
    const LogEntry& operator*() const { return (*list_)[i_]; }
    const LogEntry* operator->() const { return &(*list_)[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    iterator operator++(int) { return iterator(list_, i_++); }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    const LogEntries* list_;
    std::size_t i_;
  };

  LogEntries();
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const LogEntry& operator[](std::size_t i) const { return slots_[(first_ + i) % kMaxEntries]; }
  const LogEntry& front() const { return (*this)[0]; }
  const LogEntry& back() const { return (*this)[count_ - 1]; }
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, count_); }

  // Keeps a copy of the line, dropping the oldest entries to make room.
  void push(LogLevel level, std::string_view line);
  void clear();

 private:
  void drop_oldest();
  std::size_t offset(const LogEntry& e) const { return std::size_t(e.text.data() - text_.get()); }
  static std::size_t extent(const LogEntry& e) { return e.text.empty() ? 1 : e.text.size(); }

  std::vector<LogEntry> slots_;
  std::unique_ptr<char[]> text_;
  std::size_t first_ = 0, count_ = 0;
  std::size_t head_ = 0;  // where the next line's text goes
};

class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view line);
  void error(std::string_view line);
  // One line from pieces (`log.info({"Load Success: ", id})`), joined without a new string.
  void info(std::initializer_list<std::string_view> pieces);
  void error(std::initializer_list<std::string_view> pieces);

  // Also appends every entry to this file; false when it cannot be opened.
  bool open_file(const std::string& path);
  // True once a line could not be written to that file (a full disk, /dev/full).
  bool file_failed() const { return file_failed_; }
  // Console output off keeps tests and benchmarks quiet; the entries are still kept.
  void set_console(bool on) { console_ = on; }
  // Keeps the latest entries in memory so tests can read what was logged; a long run keeps only
  // the last kKeptEntries, or fewer when their text passes LogEntries::kMaxBytes (every line
  // still goes to the console and the file).
  static constexpr std::size_t kKeptEntries = LogEntries::kMaxEntries;
  void set_recording(bool on) { recording_ = on; }
  const LogEntries& entries() const { return entries_; }
  bool contains(std::string_view line) const;
  void clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  void write(LogLevel level, std::string_view line);
  void write(LogLevel level, std::initializer_list<std::string_view> pieces);
  void write_locked(LogLevel level, std::string_view line);

  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
  bool file_failed_ = false;
  bool console_ = true;
  bool recording_ = true;
  LogEntries entries_;
  std::string line_;  // where a line given in pieces is joined
  mutable std::mutex mutex_;
};

}  // namespace rc
