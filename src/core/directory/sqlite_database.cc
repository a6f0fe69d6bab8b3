/*
 * Wraps the SQLite C API so that each failure becomes an Error carrying SQLite's message.
 * SqliteDatabase opens the connection and prepares SqliteStatements on it, and each statement
 * keeps the raw connection pointer to read messages from. A statement is bound, stepped until Step
 * returns false, then reset before it is bound again; Run does the step and the reset in one call.
 * SqliteTransaction brackets work in BEGIN and either COMMIT or ROLLBACK.
 */
#include "directory/sqlite_database.h"

#include <sqlite3.h>

#include <utility>

#include "io/crash_point.h"
#include "io/error.h"

namespace quorvana::directory {

// A null connection gives "out of memory" in place of SQLite's message.
void ThrowSqliteError(sqlite3* db, std::string_view what) {
  std::string message(what);
  message += ": ";
  message += db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  throw Error(message);
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
  // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused; passing the size
  // means `sql` need not end in a NUL.
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &statement_, nullptr) != SQLITE_OK) {
    ThrowSqliteError(db, "directory database");
  }
}

// sqlite3_finalize accepts null, so destroying a default-constructed or moved-from statement has
// no effect.
SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

// The source's pointer is set to null, so only one object ever finalizes the statement.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}

// The self-check keeps a self-move from finalizing the very statement it would then keep.
SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(statement_);
    db_ = other.db_;
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

SqliteStatement& SqliteStatement::BindBytes(int index, std::string_view bytes) {
  // A zero-length blob must still be a blob, not NULL: "" and no value differ.
  static const char kEmpty = 0;
  const char* data = bytes.empty() ? &kEmpty : bytes.data();
  // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time, so `bytes` need not outlive this
  // call.
  if (sqlite3_bind_blob64(statement_, index, data, bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK) {
    ThrowSqliteError(db_, "directory database");
  }
  return *this;
}

SqliteStatement& SqliteStatement::BindInt(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) {
    ThrowSqliteError(db_, "directory database");
  }
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  if (sqlite3_bind_null(statement_, index) != SQLITE_OK) {
    ThrowSqliteError(db_, "directory database");
  }
  return *this;
}

int SqliteStatement::ParameterIndex(const char* name) const {
  return sqlite3_bind_parameter_index(statement_, name);
}

// Only SQLITE_ROW and SQLITE_DONE are normal results; any other code throws, after a reset so the
// statement can be used again.
bool SqliteStatement::Step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  // Read the message before the reset replaces it.
  std::string message = std::string("directory database: ") + sqlite3_errmsg(db_);
  sqlite3_reset(statement_);
  throw Error(message);
}

void SqliteStatement::Run() {
  // Any row the statement would return is left unread.
  Step();
  Reset();
}

void SqliteStatement::Reset() {
  // sqlite3_reset keeps the bindings, so clear_bindings sets every parameter back to NULL, and
  // each one must be bound again before the next Step.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(statement_, column);
}

// The blob is fetched before its size, as SQLite asks; a NULL column and a zero-length blob both
// give an empty view, and IsNull tells them apart.
std::string_view SqliteStatement::BytesView(int column) const {
  const void* data = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  if (data == nullptr || size <= 0) return {};
  return {static_cast<const char*>(data), static_cast<std::size_t>(size)};
}

std::string SqliteStatement::Bytes(int column) const { return std::string(BytesView(column)); }

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// A read-only open never creates the file; SQLITE_OPEN_NOMUTEX drops the connection's own locking,
// so one thread must own it.
SqliteDatabase::SqliteDatabase(const std::string& path, bool read_only) {
  const int flags =
      (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
      SQLITE_OPEN_NOMUTEX;
  // sqlite3_open_v2 can return a handle even when it fails, so the message is read from that
  // handle before it is closed.
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string message =
        std::string(path) + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw Error(message);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another program of the same data folder may hold a write for a moment.
  sqlite3_busy_timeout(db_, 5000);
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

void SqliteDatabase::Execute(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    ThrowSqliteError(db_, "directory database");
  }
}

SqliteStatement SqliteDatabase::Prepare(std::string_view sql) { return SqliteStatement(db_, sql); }

std::int64_t SqliteDatabase::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int SqliteDatabase::UserVersion() {
  SqliteStatement statement = Prepare("PRAGMA user_version");
  // A missing row reads as version 0.
  return statement.Step() ? static_cast<int>(statement.Int(0)) : 0;
}

void SqliteDatabase::SetUserVersion(int version) {
  // PRAGMA takes no bound values; the number is ours, never read from outside.
  const std::string sql = "PRAGMA user_version = " + std::to_string(version);
  Execute(sql.c_str());
}

// A plain BEGIN is deferred: the write lock is taken at the first write, where the busy timeout
// applies.
SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) { db_.Execute("BEGIN"); }

SqliteTransaction::~SqliteTransaction() {
  // After Commit the destructor does nothing, and the rollback's result is ignored because a
  // destructor must not throw.
  if (!open_) return;
  // Rolling back after a failure; a failing rollback leaves SQLite to undo the
  // transaction itself when the connection closes.
  sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit() {
  // If COMMIT throws, open_ stays true and the destructor rolls back; the crash points let a test
  // kill the process just before or just after the commit.
  QUORVANA_CRASH_POINT(kCommitBefore);
  db_.Execute("COMMIT");
  QUORVANA_CRASH_POINT(kCommitAfter);
  open_ = false;
}

}  // namespace quorvana::directory
