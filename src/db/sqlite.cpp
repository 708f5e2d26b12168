/*
 * Implements the RAII wrappers: Db owns a connection and closes it with sqlite3_close_v2, Stmt
 * owns a prepared statement and finalizes it, and Tx wraps BEGIN IMMEDIATE with a rollback on
 * destruction. check turns every failing result code into a SqliteError carrying the connection's
 * message.
 */
#include "db/sqlite.h"

#include <utility>

namespace nivakha::db {

void check(sqlite3* db, int rc) {
  // ROW and DONE come from stepping a statement and count as success.
  if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
  // Without a connection, only the generic text for the code is available.
  const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw SqliteError(message != nullptr ? message : sqlite3_errstr(rc), rc);
}

Db Db::open(const std::filesystem::path& file, int flags) {
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
  // The handle is wrapped before rc is examined, so a handle returned along with a failure is
  // still closed by db's destructor when the throw leaves.
  Db db(handle);
  if (rc != SQLITE_OK) {
    std::string message = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    throw SqliteError(message, rc);
  }
  sqlite3_extended_result_codes(handle, 1);
  // If any setting fails, check throws and db closes the new connection.
  check(handle, sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr));
  check(handle, sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr));
  check(handle, sqlite3_busy_timeout(handle, 5000));
  db.exec("PRAGMA foreign_keys = ON; PRAGMA recursive_triggers = ON;");
  return db;
}

Db& Db::operator=(Db&& other) noexcept {
  if (this != &other) {
    // sqlite3_close_v2 accepts a null handle as a no-op, so an empty Db can be assigned over.
    sqlite3_close_v2(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Db::~Db() { sqlite3_close_v2(handle_); }

void Db::exec(const std::string& sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error != nullptr ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw SqliteError(message, rc);
  }
}

Stmt Db::prepare(std::string_view sql, std::string_view* tail, unsigned flags) {
  sqlite3_stmt* handle = nullptr;
  const char* rest = nullptr;
  // The length is passed explicitly, so sql need not be NUL-terminated.
  int rc = sqlite3_prepare_v3(handle_, sql.data(), static_cast<int>(sql.size()), flags, &handle, &rest);
  // Wrapped before check so a statement is finalized if check throws; a text holding no statement
  // yields an empty Stmt.
  Stmt stmt(handle);
  check(handle_, rc);
  // tail is a slice of the caller's sql and is valid only as long as that text is.
  if (tail != nullptr) {
    *tail = rest != nullptr ? sql.substr(static_cast<std::size_t>(rest - sql.data())) : std::string_view{};
  }
  return stmt;
}

Stmt& Stmt::operator=(Stmt&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

bool Stmt::step() {
  int rc = sqlite3_step(handle_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  check(sqlite3_db_handle(handle_), rc);
  return false;
}

void Stmt::bind_int64(int index, sqlite3_int64 value) {
  check(sqlite3_db_handle(handle_), sqlite3_bind_int64(handle_, index, value));
}

void Stmt::bind_text(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so value may go away once the call returns.
  check(sqlite3_db_handle(handle_),
        sqlite3_bind_text64(handle_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Stmt::bind_blob(int index, const void* data, int size) {
  check(sqlite3_db_handle(handle_), sqlite3_bind_blob(handle_, index, data, size, SQLITE_TRANSIENT));
}

std::string Stmt::column_text(int index) {
  // Text is fetched before the byte count so the count matches the converted text; a NULL column
  // gives an empty string.
  const unsigned char* text = sqlite3_column_text(handle_, index);
  int size = sqlite3_column_bytes(handle_, index);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                         : std::string{};
}

// IMMEDIATE takes the write lock at BEGIN, waiting up to the connection's busy timeout.
Tx::Tx(Db& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Tx::~Tx() {
  // The result is ignored so the destructor never throws.
  if (!done_) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Tx::commit() {
  db_.exec("COMMIT");
  // done_ is set only after COMMIT succeeds; if COMMIT throws, the destructor rolls back.
  done_ = true;
}

}  // namespace nivakha::db
