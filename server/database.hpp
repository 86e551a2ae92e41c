// The server's database: SQLite in one file by default, PostgreSQL for a URL starting with
// "postgresql://" or "postgres://". Opening it creates or migrates the schema.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "server/connection_pool.hpp"

namespace rcserver {

class Database {
 public:
  // `threads` bounds the connections kept open for the server's worker threads.
  explicit Database(const std::string& spec, std::size_t threads = 4);

  Dialect dialect() const { return dialect_; }
  int schema_version() const { return schema_version_; }

  // Runs `work` on a connection without a transaction of its own (one statement reads consistently).
  template <class F>
  auto read(F&& work) {
    auto lease = readers_->acquire();
    return work(*lease);
  }

  // Runs `work` in one write transaction, committed before this returns; rolled back if it throws.
  template <class F>
  auto write(F&& work) {
    auto lease = writers_->acquire();
    lease->begin();
    try {
      if constexpr (std::is_void_v<decltype(work(*lease))>) {
        work(*lease);
        lease->execute("COMMIT");
      } else {
        auto result = work(*lease);
        lease->execute("COMMIT");
        return result;
      }
    } catch (...) {
      rollback(*lease);
      throw;
    }
  }

 private:
  static void rollback(Connection& c);
  void migrate();

  Dialect dialect_;
  std::unique_ptr<ConnectionPool> readers_;
  std::unique_ptr<ConnectionPool> own_writers_;  // SQLite only; PostgreSQL writes through readers_
  ConnectionPool* writers_ = nullptr;
  int schema_version_ = 0;
};

}  // namespace rcserver
