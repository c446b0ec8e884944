// postgres_database.cpp -- the shared engine: several board servers on one PostgreSQL.
#include <libpq-fe.h>

#include <cstring>

#include "database.h"

namespace board {

namespace {

// "?" placeholders become "$1", "$2", ... (the board's statements hold no "?" of their own).
std::string Numbered(const std::string& sql) {
  std::string out;
  int next = 1;
  for (char c : sql) {
    if (c == '?')
      out += "$" + std::to_string(next++);
    else
      out += c;
  }
  return out;
}

constexpr char UNIQUE_VIOLATION[] = "23505";

class PostgresDatabase : public Database {
 public:
  explicit PostgresDatabase(const std::string& url) : url_(url) { Connect(); }
  ~PostgresDatabase() override { PQfinish(conn_); }

  Engine Kind() const override { return Engine::Postgres; }
  void LimitStatements(int ms) override {
    statementTimeout_ = ms;
    ApplySettings();
  }

  std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& values = {}) override {
    Result result(Execute(sql, values, 0));
    std::vector<SqlRow> rows;
    for (int r = 0, n = PQntuples(result.raw); r < n; ++r) {
      SqlRow row;
      for (int c = 0, m = PQnfields(result.raw); c < m; ++c) {
        if (PQgetisnull(result.raw, r, c))
          row.emplace_back();
        else
          row.emplace_back(std::string(PQgetvalue(result.raw, r, c), size_t(PQgetlength(result.raw, r, c))));
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::optional<std::string> QueryBytes(const std::string& sql,
                                        const std::vector<SqlValue>& values) override {
    Result result(Execute(sql, values, 1));
    if (PQntuples(result.raw) == 0) return std::nullopt;
    return std::string(PQgetvalue(result.raw, 0, 0), size_t(PQgetlength(result.raw, 0, 0)));
  }

  // A transaction's statements are never retried on a new connection (what ran before is
  // gone with the old one); its BEGIN is, like any statement outside a transaction.
  void Begin() override {
    Query("BEGIN");
    inTransaction_ = true;
  }
  void Commit() override { EndTransaction("COMMIT"); }
  void Rollback() override { EndTransaction("ROLLBACK"); }

  const char* NowSql() const override {
    return "CAST(FLOOR(EXTRACT(EPOCH FROM clock_timestamp())) AS BIGINT)";
  }

 private:
  struct Result {
    PGresult* raw;
    explicit Result(PGresult* result) : raw(result) {}
    ~Result() { PQclear(raw); }
  };

  void Connect() {
    conn_ = PQconnectdb(url_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
      // The message may hold the address but never the password given in the URL.
      const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      conn_ = nullptr;
      throw DatabaseError("cannot connect to PostgreSQL: " + message);
    }
    ApplySettings();
  }

  // A connection opened again gets the same settings.
  void ApplySettings() {
    Query("SET client_min_messages = warning");
    Query("SELECT set_config('statement_timeout', ?, false)",
          {std::to_string(statementTimeout_)});
  }

  // Never sent again on a new connection: a COMMIT there would answer for nothing.
  void EndTransaction(const char* statement) {
    try {
      Query(statement);
    } catch (const DatabaseError&) {
      inTransaction_ = false;
      throw;
    }
    inTransaction_ = false;
  }

  // A connection broken since its last use (a restarted server, a dropped socket) is opened
  // again and the statement sent once more, unless it belongs to a transaction under way.
  PGresult* Execute(const std::string& sql, const std::vector<SqlValue>& values, int resultFormat) {
    try {
      return ExecuteOnce(sql, values, resultFormat);
    } catch (const DatabaseError&) {
      if (conn_ == nullptr || PQstatus(conn_) == CONNECTION_OK || inTransaction_) throw;
    }
    PQfinish(conn_);
    conn_ = nullptr;
    Connect();
    return ExecuteOnce(sql, values, resultFormat);
  }

  PGresult* ExecuteOnce(const std::string& sql, const std::vector<SqlValue>& values,
                        int resultFormat) {
    if (conn_ == nullptr) throw DatabaseError("postgresql: not connected");
    std::vector<std::string> texts(values.size());
    std::vector<const char*> pointers(values.size(), nullptr);
    std::vector<int> lengths(values.size(), 0), formats(values.size(), 0);
    for (size_t i = 0; i < values.size(); ++i) {
      const SqlValue& value = values[i];
      if (std::holds_alternative<std::nullptr_t>(value)) continue;
      if (const auto* number = std::get_if<int64_t>(&value))
        texts[i] = std::to_string(*number);
      else if (const auto* text = std::get_if<std::string>(&value))
        texts[i] = *text;
      else {
        texts[i] = std::get<Blob>(value).bytes;
        formats[i] = 1;
      }
      pointers[i] = texts[i].data();
      lengths[i] = int(texts[i].size());
    }
    PGresult* result = PQexecParams(conn_, Numbered(sql).c_str(), int(values.size()), nullptr,
                                    pointers.data(), lengths.data(), formats.data(), resultFormat);
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const std::string message = "postgresql: " + std::string(PQerrorMessage(conn_));
    const bool unique = state != nullptr && strcmp(state, UNIQUE_VIOLATION) == 0;
    PQclear(result);
    if (unique) throw UniqueViolation(message);
    throw DatabaseError(message);
  }

  const std::string url_;
  PGconn* conn_ = nullptr;
  bool inTransaction_ = false;
  int statementTimeout_ = 0;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url) {
  return std::make_unique<PostgresDatabase>(url);
}

}  // namespace board
