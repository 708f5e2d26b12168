// Thin RAII types over SQLite: a connection, a prepared statement and a
// transaction. Destructors never throw; failures carry SQLite's own message
// and extended result code.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace nivakha::db {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(std::string message, int code) : std::runtime_error(std::move(message)), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Throws SqliteError with the connection's message when rc is an error code.
void check(sqlite3* db, int rc);

class Stmt;

class Db {
 public:
  // Opens an existing file (flags as for sqlite3_open_v2) and applies the
  // settings every connection of this program carries: extended result codes,
  // defensive mode, foreign keys, recursive triggers (so REPLACE fires the
  // delete guards) and a 5 s busy timeout.
  static Db open(const std::filesystem::path& file, int flags);

  Db() = default;
  Db(Db&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Db& operator=(Db&& other) noexcept;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db();

  sqlite3* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  // Runs one or more statements, discarding rows.
  void exec(const std::string& sql);
  // Prepares the first statement of sql; tail receives what follows it.
  Stmt prepare(std::string_view sql, std::string_view* tail = nullptr, unsigned flags = 0);

 private:
  explicit Db(sqlite3* handle) : handle_(handle) {}
  sqlite3* handle_ = nullptr;
};

class Stmt {
 public:
  Stmt() = default;
  explicit Stmt(sqlite3_stmt* handle) : handle_(handle) {}
  Stmt(Stmt&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Stmt& operator=(Stmt&& other) noexcept;
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt() { sqlite3_finalize(handle_); }

  sqlite3_stmt* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  sqlite3_stmt* release() { return std::exchange(handle_, nullptr); }

  // Steps once: true when a row is ready, false when done; throws on error.
  bool step();
  void bind_int64(int index, sqlite3_int64 value);
  void bind_text(int index, std::string_view value);
  void bind_blob(int index, const void* data, int size);
  sqlite3_int64 column_int64(int index) { return sqlite3_column_int64(handle_, index); }
  std::string column_text(int index);

 private:
  sqlite3_stmt* handle_ = nullptr;
};

// BEGIN IMMEDIATE on construction; rolls back in the destructor unless
// commit() succeeded.
class Tx {
 public:
  explicit Tx(Db& db);
  Tx(const Tx&) = delete;
  Tx& operator=(const Tx&) = delete;
  ~Tx();
  void commit();

 private:
  Db& db_;
  bool done_ = false;
};

}  // namespace nivakha::db
