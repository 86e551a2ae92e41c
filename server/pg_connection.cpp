/*
 * Runs SQL over one libpq session and returns results as rows of strings. Queries are prepared
 * once per text and then run by name, while plain statements go out as they are. Both hand their
 * result to one check, which turns a failure into a DbError and reopens a dropped session. The map
 * of prepared names must match what the current session knows, so it is emptied with the session.
 */
#include "server/pg_connection.hpp"

#include <memory>

namespace rcserver {
namespace {

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;
struct FreeMem {
  void operator()(unsigned char* p) const { PQfreemem(p); }
};

constexpr Oid kByteaOid = 17;
// Any key will do as long as every server process takes the same one.
constexpr const char* kWriterLock = "SELECT pg_advisory_xact_lock(74657301)";

}  // namespace

PgConnection::PgConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
    // PQconnectdb gives an object even for a failed attempt, and a throwing constructor runs no
    // destructor, so it is released here, after its message was copied.
    PQfinish(conn_);
    conn_ = nullptr;
    throw DbError("cannot connect to PostgreSQL: " + message, false);
  }
  execute("SET client_min_messages = warning");
}

PgConnection::~PgConnection() { PQfinish(conn_); }

void PgConnection::check(PGresult* result, std::string_view what) {
  const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const bool unique = state && std::string_view(state) == "23505";
  // Copied before the reset below, which replaces the connection's error text.
  std::string message = std::string(what) + ": " + PQerrorMessage(conn_);
  const bool lost = PQstatus(conn_) == CONNECTION_BAD;
  if (lost) {
    // The next use gets a fresh session, whose prepared statements are gone.
    PQreset(conn_);
    statements_.clear();
  }
  // The last argument is true when the session was lost but the reset gave a working one; the
  // failed statement is not run again here.
  throw DbError(message, unique, lost && PQstatus(conn_) == CONNECTION_OK);
}

const std::string& PgConnection::prepare(std::string_view sql) {
  if (const auto it = statements_.find(sql); it != statements_.end()) return it->second;
  // Names are added one at a time and cleared together, so the size gives an unused one: s0, then
  // s1.
  const std::string name = "s" + std::to_string(statements_.size());
  const std::string text(sql);
  Result result(PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr));
  check(result.get(), "prepare");
  return statements_.emplace(text, name).first->second;
}

std::vector<Row> PgConnection::query(std::string_view sql, const std::vector<Param>& params) {
  const std::string& name = prepare(sql);
  std::vector<std::string> values;
  std::vector<const char*> pointers;
  std::vector<int> lengths;
  std::vector<int> formats;
  values.reserve(params.size());
  for (const Param& p : params) {
    values.emplace_back(p.value);
    lengths.push_back(static_cast<int>(p.value.size()));
    formats.push_back(p.is_blob ? 1 : 0);
  }
  // Pointers are taken once the values have stopped moving. Text parameters are read up to their
  // NUL, binary ones by length, so a blob may hold zero bytes.
  for (const std::string& v : values) pointers.push_back(v.c_str());
  Result result(PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), pointers.data(), lengths.data(),
                               formats.data(), 0));
  check(result.get(), "query");
  std::vector<Row> rows;
  const int n = PQntuples(result.get());
  const int columns = PQnfields(result.get());
  rows.reserve(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    Row row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      const char* text = PQgetvalue(result.get(), r, c);
      // Results are asked for as text, in which bytea arrives escaped and has to be decoded.
      if (PQftype(result.get(), c) == kByteaOid) {
        std::size_t size = 0;
        std::unique_ptr<unsigned char, FreeMem> bytes(
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size));
        row.emplace_back(reinterpret_cast<const char*>(bytes.get()), size);
      } else {
        row.emplace_back(text, static_cast<std::size_t>(PQgetlength(result.get(), r, c)));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void PgConnection::execute(std::string_view sql) {
  const std::string text(sql);
  Result result(PQexec(conn_, text.c_str()));
  check(result.get(), "execute");
}

void PgConnection::begin() { execute("BEGIN"); }

void PgConnection::begin_exclusive() {
  execute("BEGIN");
  // Waits while another transaction holds the lock; the server releases it at commit or rollback.
  execute(kWriterLock);
}

}  // namespace rcserver
