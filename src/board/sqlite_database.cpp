// sqlite_database.cpp -- the embedded engine: one file in WAL mode, one server owning it.
#include <sqlite3.h>

#include <chrono>

#include "database.h"

namespace board {

namespace {

// Implements the Database interface over one SQLite connection. The constructor opens the file
// and, when the disk is full, falls back to a mode that only reads. After that Query and
// QueryBytes each build a Statement, which sets the deadline, prepares, binds, is stepped for rows
// and finalizes itself at the end of its scope. Errors in those steps leave through Fail as
// exceptions. The connection is opened without SQLite's own mutex, so one thread at a time may use
// it.
class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::string& path) {
    try {
      Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      Query("PRAGMA journal_mode=WAL");
    } catch (const DatabaseError&) {
      // The low byte of an extended code is its primary code, so every variant of SQLITE_IOERR
      // matches. When Open itself failed, db_ is null and the error is thrown on.
      const int error = db_ ? sqlite3_extended_errcode(db_) & 0xff : SQLITE_OK;
      if (error != SQLITE_FULL && error != SQLITE_IOERR) throw;
      // A full disk: the WAL's index (the -shm file) cannot be made. The index in memory then,
      // which needs the file's lock for this one connection: reads go on, writes fail as they
      // must, and the board serves no more than that until it restarts.
      sqlite3_close(db_);
      db_ = nullptr;
      Open(path, SQLITE_OPEN_READWRITE);
      // Has to come before the first read: SQLite keeps the WAL index in memory only if the mode
      // is already exclusive when the WAL is first used.
      Query("PRAGMA locking_mode=EXCLUSIVE");
      Query("SELECT COUNT(*) FROM sqlite_master");
      readOnly_ = true;
    }
    Query("PRAGMA synchronous=FULL");  // a 202 is only sent for an upload that is on disk
    Query("PRAGMA foreign_keys=ON");
  }
  ~SqliteDatabase() override { sqlite3_close(db_); }

  Engine Kind() const override { return Engine::Sqlite; }
  bool ReadOnly() const override { return readOnly_; }
  void LimitStatements(int ms) override {
    // Needs ms above 0, since with 0 a statement's deadline would be its own start. Until the
    // first call no handler is installed and statements run without a limit.
    limit_ = std::chrono::milliseconds(ms);
    // Asked every 1000 virtual machine steps: past the deadline the statement is interrupted.
    sqlite3_progress_handler(db_, 1000, [](void* self) {
      auto* db = static_cast<SqliteDatabase*>(self);
      return int(std::chrono::steady_clock::now() > db->deadline_);
    }, this);
  }

  std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& values = {}) override {
    Statement statement(*this, sql, values);
    std::vector<SqlRow> rows;
    while (statement.Step()) {
      SqlRow row;
      for (int i = 0, n = sqlite3_column_count(statement.raw); i < n; ++i) {
        // NULL becomes an empty optional, which callers can tell from an empty string. Other types
        // arrive as text.
        if (sqlite3_column_type(statement.raw, i) == SQLITE_NULL) {
          row.emplace_back();
          continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.raw, i));
        // The length is asked for after the text, because fetching the text may convert the value
        // and change its size.
        row.emplace_back(std::string(text, size_t(sqlite3_column_bytes(statement.raw, i))));
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::optional<std::string> QueryBytes(const std::string& sql,
                                        const std::vector<SqlValue>& values) override {
    Statement statement(*this, sql, values);
    if (!statement.Step()) return std::nullopt;
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement.raw, 0));
    // SQLite gives a null pointer for a zero-length blob, so that and NULL both return an empty
    // string; nullopt means there was no row.
    return std::string(bytes ? bytes : "", size_t(sqlite3_column_bytes(statement.raw, 0)));
  }

  // Takes the write lock at the start, so a transaction that reads first does not fail later when
  // it begins to write.
  void Begin() override { Query("BEGIN IMMEDIATE"); }
  void Commit() override { Query("COMMIT"); }
  void Rollback() override { Query("ROLLBACK"); }
  const char* NowSql() const override { return "CAST(strftime('%s', 'now') AS INTEGER)"; }

 private:
  struct Statement {
    SqliteDatabase& owner;
    sqlite3_stmt* raw = nullptr;
    Statement(SqliteDatabase& db, const std::string& sql, const std::vector<SqlValue>& values)
        : owner(db) {
      db.deadline_ = std::chrono::steady_clock::now() + db.limit_;
      if (sqlite3_prepare_v2(db.db_, sql.c_str(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        db.Fail();
      for (size_t i = 0; i < values.size(); ++i) {
        // SQLite numbers its parameters from 1, so values[0] goes to the first placeholder.
        const int at = int(i) + 1;
        const SqlValue& value = values[i];
        int status = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(value))
          status = sqlite3_bind_null(raw, at);
        else if (const auto* number = std::get_if<int64_t>(&value))
          status = sqlite3_bind_int64(raw, at, *number);
        else if (const auto* text = std::get_if<std::string>(&value))
          status = sqlite3_bind_text(raw, at, text->data(), int(text->size()), SQLITE_TRANSIENT);
        else
          status = sqlite3_bind_blob(raw, at, std::get<Blob>(value).bytes.data(),
                                     int(std::get<Blob>(value).bytes.size()), SQLITE_TRANSIENT);
        if (status != SQLITE_OK) db.Fail();
      }
    }
    ~Statement() { sqlite3_finalize(raw); }
    bool Step() {
      const int status = sqlite3_step(raw);
      if (status == SQLITE_ROW) return true;
      if (status == SQLITE_DONE) return false;
      owner.Fail();
      return false;
    }
  };

  void Open(const std::string& path, int flags) {
    if (sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      // A failed open can still leave a handle, which holds the message and has to be closed once
      // that is copied.
      sqlite3_close(db_);
      db_ = nullptr;
      throw DatabaseError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
  }

  [[noreturn]] void Fail() {
    const std::string message = sqlite3_errmsg(db_);
    // Callers can tell a duplicate from other failures by this type. A primary key conflict has a
    // different extended code and stays a plain DatabaseError.
    if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE) throw UniqueViolation(message);
    throw DatabaseError("sqlite: " + message);
  }

  sqlite3* db_ = nullptr;
  bool readOnly_ = false;
  std::chrono::milliseconds limit_{0};
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) {
  return std::make_unique<SqliteDatabase>(path);
}

}  // namespace board
