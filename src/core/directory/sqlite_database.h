// A thin owner of one SQLite connection and of the statements prepared on it.
//
// One SqliteDatabase owns the connection; every SqliteStatement it hands out
// is prepared once, kept by the caller and reset after each use, so values are
// always bound, never spliced into the SQL text. Text is bound as BLOB: the
// directory's text is GBK bytes, which SQLite must not take for UTF-8.
// Failures throw Error with SQLite's message. Not thread-safe: one thread
// owns the connection and its statements.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvana::directory {

class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters count from 1, as in SQLite.
  SqliteStatement& BindBytes(int index, std::string_view bytes);
  SqliteStatement& BindInt(int index, std::int64_t value);
  SqliteStatement& BindNull(int index);
  // The index of the named parameter (":name"); 0 when the SQL has none.
  int ParameterIndex(const char* name) const;

  // True while a row is there to read; false once the statement is done.
  bool Step();
  // Steps once, for statements that return nothing.
  void Run();
  // Clears the bindings and makes the statement ready for its next use.
  void Reset();

  std::int64_t Int(int column) const;
  std::string Bytes(int column) const;
  std::string_view BytesView(int column) const;  // valid until the next Step
  bool IsNull(int column) const;

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
 public:
  // Opens or creates the file (only opens it when `read_only`). Throws Error
  // when it cannot be opened.
  explicit SqliteDatabase(const std::string& path, bool read_only = false);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Runs one or more statements that take no values (schema, pragmas).
  void Execute(const char* sql);
  SqliteStatement Prepare(std::string_view sql);
  std::int64_t LastInsertId() const;
  // PRAGMA user_version.
  int UserVersion();
  void SetUserVersion(int version);

  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Begins a transaction at construction; rolls it back at destruction unless
// committed.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDatabase& db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void Commit();

 private:
  SqliteDatabase& db_;
  bool open_ = true;
};

// Throws Error with the connection's message and `what`.
[[noreturn]] void ThrowSqliteError(sqlite3* db, std::string_view what);

}  // namespace quorvana::directory
