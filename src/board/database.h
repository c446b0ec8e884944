// database.h -- the little a board needs of an SQL engine: prepared statements with bound values,
// rows of text, transactions. One implementation per engine; the board's logic is written once
// against this.
//
// Statements are written with "?" placeholders; an engine that numbers them ($1, $2) rewrites
// them. Values never go into the text of a statement.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace board {

struct Blob {
  std::string bytes;
};
using SqlValue = std::variant<std::nullptr_t, int64_t, std::string, Blob>;
using SqlRow = std::vector<std::optional<std::string>>;  // each column as text, or NULL

// A statement the engine refused, or a lost connection: the request fails, the board goes on.
struct DatabaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A unique index refused the row (a name taken).
struct UniqueViolation : DatabaseError {
  using DatabaseError::DatabaseError;
};

enum class Engine { Sqlite, Postgres };

class Database {
 public:
  virtual ~Database() = default;
  virtual Engine Kind() const = 0;
  // Opened for reading only (SQLite on a full disk): the only connection there may be.
  virtual bool ReadOnly() const { return false; }
  // Each statement from here on fails (DatabaseError) once it has run for ms.
  virtual void LimitStatements(int ms) = 0;
  virtual std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& values = {}) = 0;
  // The first column of the first row, read as bytes (a stored replay); nullopt when no row.
  virtual std::optional<std::string> QueryBytes(const std::string& sql,
                                                const std::vector<SqlValue>& values) = 0;
  // A write transaction. SQLite takes its write lock at once; PostgreSQL locks rows as it goes.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // The database's own clock in whole seconds since 1970, as SQL: claims are timed on it, so
  // that servers whose clocks disagree still agree on a lease.
  virtual const char* NowSql() const = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Throws DatabaseError.
std::unique_ptr<Database> OpenDatabase(const std::string& url);
// PATH of a "sqlite:PATH" URL; empty for any other.
std::string SqlitePath(const std::string& url);

std::unique_ptr<Database> OpenSqlite(const std::string& path);
std::unique_ptr<Database> OpenPostgres(const std::string& url);

// Rolls back unless committed: a thrown error never leaves a transaction open.
class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db) { db_.Begin(); }
  ~Transaction() {
    if (!done_) try { db_.Rollback(); } catch (const DatabaseError&) {}
  }
  void Commit() {
    db_.Commit();
    done_ = true;
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace board
