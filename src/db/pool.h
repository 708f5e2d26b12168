// A pool of SQLite connections to one file, with a cache of prepared
// statements on each connection.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/sqlite.h"
#include "db/write_rules.h"

namespace nivakha::db {

struct PoolOptions {
  std::size_t max_connections = 10;
  std::chrono::milliseconds acquire_timeout = std::chrono::seconds(30);
  std::chrono::milliseconds idle_timeout = std::chrono::minutes(10);
  std::chrono::milliseconds max_lifetime = std::chrono::minutes(30);
  std::size_t statement_cache = 100;
  bool query_only = false;  // preview pools: PRAGMA query_only = ON
  WriteRules write_rules = WriteRules::None;  // what client statements may write (write_rules.h)
};

// Thrown when no connection was handed out within the pool's wait.
class PoolTimeout : public std::runtime_error {
 public:
  PoolTimeout() : std::runtime_error("pool timed out while waiting for an open connection") {}
};

// Thrown when the pool was closed while a statement waited for it.
class PoolClosed : public std::runtime_error {
 public:
  PoolClosed() : std::runtime_error("the database was closed") {}
};

// One open connection. Its statement cache always keeps at least the most
// recent statement, which the caller is using.
class Connection {
 public:
  Connection(Db db, std::size_t cache_size, WriteRules rules = WriteRules::None);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  sqlite3* get() const { return db_.get(); }
  // A prepared statement for sql, from the cache when it was prepared
  // before; reset and cleared of bindings. tail receives the text after
  // the first statement. The statement stays owned by the connection.
  // nullptr when sql holds no statement (tail then points into sql).
  sqlite3_stmt* prepare_cached(const std::string& sql, std::string_view* tail);
  // Tells the write rules whether the statement about to be prepared or run
  // carries a conflict clause.
  void set_conflict_clause(bool present) { guard_.conflict_clause = present; }

  std::chrono::steady_clock::time_point created;
  std::chrono::steady_clock::time_point last_used;

 private:
  Db db_;
  std::size_t cache_size_;
  WriteGuard guard_;
  struct Entry {
    std::string sql;
    sqlite3_stmt* stmt;
    std::size_t tail_offset;
  };
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

class Pool {
 public:
  Pool(std::filesystem::path file, PoolOptions options);
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool();

  class Lease {
   public:
    Lease(Pool* pool, std::unique_ptr<Connection> conn) : pool_(pool), conn_(std::move(conn)) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    Connection& operator*() const { return *conn_; }
    Connection* operator->() const { return conn_.get(); }

   private:
    Pool* pool_;
    std::unique_ptr<Connection> conn_;
  };

  // Hands out a connection, opening a new one when none is idle and the
  // limit allows; waits up to the pool's timeout otherwise.
  Lease acquire();
  // Waits until every connection in use has come back, then closes all.
  void close();
  // Closes idle connections past their idle time or lifetime.
  void reap();

  const std::filesystem::path& file() const { return file_; }
  std::size_t open_connections();

 private:
  void release(std::unique_ptr<Connection> conn);
  bool expired(const Connection& c, std::chrono::steady_clock::time_point now) const;
  std::unique_ptr<Connection> connect();

  std::filesystem::path file_;
  PoolOptions options_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::size_t total_ = 0;  // idle + in use + being opened
  bool closed_ = false;
};

}  // namespace nivakha::db
