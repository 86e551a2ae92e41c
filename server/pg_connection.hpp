// A connection to PostgreSQL through libpq, for several server processes sharing one database.
#pragma once

#include <libpq-fe.h>

#include <map>
#include <string>

#include "server/connection.hpp"

namespace rcserver {

class PgConnection : public Connection {
 public:
  explicit PgConnection(const std::string& url);
  ~PgConnection() override;
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  Dialect dialect() const override { return Dialect::postgresql; }
  std::vector<Row> query(std::string_view sql, const std::vector<Param>& params = {}) override;
  void execute(std::string_view sql) override;
  void begin() override;
  void begin_exclusive() override;

 private:
  const std::string& prepare(std::string_view sql);
  // Checks a result, throws on failure; reconnects when the server dropped the connection.
  void check(PGresult* result, std::string_view what);

  PGconn* conn_ = nullptr;
  std::map<std::string, std::string, std::less<>> statements_;  // query text → prepared name
};

}  // namespace rcserver
