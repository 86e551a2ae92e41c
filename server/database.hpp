// The server's database: SQLite in one file by default, PostgreSQL for a URL starting with
// "postgresql://" or "postgres://". Opening it creates or migrates the schema.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "server/connection_pool.hpp"
#include "server/group_commit.hpp"
#include "server/latency_log.hpp"
#include "server/wal_checkpointer.hpp"

namespace rcserver {

class Database {
 public:
  static constexpr std::int64_t kDefaultWalLimit = 64 * 1024 * 1024;

  // `connections` bounds the connections kept open for the server's worker threads; `wal_limit`
  // the bytes SQLite's write-ahead log may take (unused on PostgreSQL); `timings`, when given,
  // receives the time of each write (to its commit) and of each WAL checkpoint.
  explicit Database(const std::string& location, std::size_t connections = 4, std::int64_t wal_limit = kDefaultWalLimit,
                    LatencyLog* timings = nullptr);

  Dialect dialect() const { return dialect_; }
  int schema_version() const { return schema_version_; }

  // Runs `work` on a connection without a transaction of its own (one statement reads consistently).
  // A connection found broken (a pooled one after a database restart) is tried once more afresh.
  template <class F>
  auto read(F&& work) {
    auto lease = readers_->acquire();
    try {
      return work(*lease);
    } catch (const DbError& e) {
      if (!e.connection_lost()) throw;
    }
    return work(*lease);
  }

  // Runs `work` as one atomic write, committed before this returns; undone if it throws.
  template <class F>
  auto write(F&& work) {
    using Result = decltype(work(std::declval<Connection&>()));
    if constexpr (std::is_void_v<Result>) {
      write_erased([&](Connection& c) { work(c); });
    } else {
      std::optional<Result> result;
      write_erased([&](Connection& c) { result.emplace(work(c)); });
      return std::move(*result);
    }
  }

 private:
  static void rollback(Connection& c);
  void migrate();
  void write_erased(const std::function<void(Connection&)>& work);

  // Held by each checkpoint in this process: SQLite refuses a second one at once, without waiting.
  std::mutex checkpoint_mutex_;
  Dialect dialect_;
  std::unique_ptr<ConnectionPool> readers_;
  std::unique_ptr<ConnectionPool> own_writers_;  // SQLite only; PostgreSQL writes through readers_
  ConnectionPool* writers_ = nullptr;
  std::unique_ptr<GroupCommit> group_commit_;      // SQLite only
  std::unique_ptr<WalCheckpointer> checkpointer_;  // SQLite only
  int schema_version_ = 0;
  LatencyLog* timings_;
};

}  // namespace rcserver
