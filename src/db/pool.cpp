/*
 * Keeps a bounded set of SQLite connections to one file and lends them out through Lease objects.
 * acquire first reuses an idle connection that passes the expiry and open-transaction checks.
 * Otherwise it opens a new one within max_connections, and failing that it waits on the condition
 * variable. A Lease's destructor hands the connection to release, which keeps it idle or closes
 * it. total_ counts every connection lent, idle or being opened, and close waits for it to reach
 * zero.
 */
#include "db/pool.h"

#include "db/guard.h"

namespace nivakha::db {

Connection::Connection(Db db, std::size_t cache_size, WriteRules rules)
    : created(std::chrono::steady_clock::now()),
      last_used(created),
      db_(std::move(db)),
      cache_size_(cache_size),
      guard_{rules, false} {
  // The write rules keep a pointer to guard_, so the guard must live as long as the connection;
  // set_conflict_clause updates it in place.
  install_write_rules(db_.get(), &guard_);
}

Connection::~Connection() {
  // Cached statements are finalized here, before db_ is destroyed after the destructor body.
  for (Entry& e : lru_) sqlite3_finalize(e.stmt);
}

sqlite3_stmt* Connection::prepare_cached(const std::string& sql, std::string_view* tail) {
  if (auto it = index_.find(sql); it != index_.end()) {
    // splice moves the hit to the front without copying and keeps the iterators stored in index_
    // valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    Entry& e = lru_.front();
    // Reset and cleared so that neither the last run's state nor its bound values carry over.
    sqlite3_reset(e.stmt);
    sqlite3_clear_bindings(e.stmt);
    *tail = std::string_view(e.sql).substr(e.tail_offset);
    return e.stmt;
  }
  std::string_view rest;
  // SQLITE_PREPARE_PERSISTENT is requested only when statements are meant to stay cached.
  Stmt stmt = db_.prepare(sql, &rest, cache_size_ > 0 ? SQLITE_PREPARE_PERSISTENT : 0);
  // Bytes used by the first statement: for "SELECT 1; SELECT 2" the rest is " SELECT 2" and the
  // offset is 8.
  std::size_t offset = sql.size() - rest.size();
  // A text without a statement prepares to nothing; nothing is cached for
  // it, so a cache hit always holds a statement.
  if (!stmt) {
    *tail = std::string_view(sql).substr(offset);
    return nullptr;
  }
  lru_.push_front(Entry{sql, stmt.release(), offset});
  // The index key is a view into the Entry's own sql string inside the list node, so the key must
  // be erased before that node is popped.
  index_.emplace(std::string_view(lru_.front().sql), lru_.begin());
  // At least one entry stays even with cache_size 0, so the statement about to be returned is
  // never finalized here.
  while (lru_.size() > std::max<std::size_t>(cache_size_, 1)) {
    Entry& old = lru_.back();
    index_.erase(std::string_view(old.sql));
    sqlite3_finalize(old.stmt);
    lru_.pop_back();
  }
  *tail = std::string_view(lru_.front().sql).substr(offset);
  // tail points into the cached copy of sql and stays valid only while this entry remains cached.
  return lru_.front().stmt;
}

Pool::Pool(std::filesystem::path file, PoolOptions options) : file_(std::move(file)), options_(options) {}

Pool::~Pool() { close(); }

Pool::Lease::~Lease() {
  // A moved-from Lease holds no connection and returns nothing.
  if (conn_) pool_->release(std::move(conn_));
}

bool Pool::expired(const Connection& c, std::chrono::steady_clock::time_point now) const {
  // Either limit expires a connection: with the defaults, 10 minutes idle or 30 minutes since it
  // was opened.
  return now - c.last_used >= options_.idle_timeout || now - c.created >= options_.max_lifetime;
}

std::unique_ptr<Connection> Pool::connect() {
  Db db = Db::open(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  if (options_.query_only) db.exec("PRAGMA query_only = ON");
  return std::make_unique<Connection>(std::move(db), options_.statement_cache, options_.write_rules);
}

Pool::Lease Pool::acquire() {
  // The deadline is fixed on entry, so repeated wake-ups do not extend the total wait.
  const auto deadline = std::chrono::steady_clock::now() + options_.acquire_timeout;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (closed_) throw PoolClosed();
    const auto now = std::chrono::steady_clock::now();
    while (!idle_.empty()) {
      // The most recently released connection is taken first.
      std::unique_ptr<Connection> conn = std::move(idle_.back());
      idle_.pop_back();
      // The check before hand-out: a connection past its time, or one that
      // cannot leave a transaction a statement left open, is not reused.
      bool usable = !expired(*conn, now);
      // Autocommit 0 means a transaction is still open; a failed ROLLBACK discards the connection.
      if (usable && sqlite3_get_autocommit(conn->get()) == 0) {
        usable = sqlite3_exec(conn->get(), "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
      }
      if (usable) return Lease(this, std::move(conn));
      --total_;
      // The lock is dropped while the file is closed so other threads are not held up; waiters are
      // woken because total_ fell.
      lock.unlock();
      conn.reset();
      lock.lock();
      cv_.notify_all();
    }
    if (total_ < options_.max_connections) {
      // The slot is reserved before unlocking, so concurrent callers cannot open more than
      // max_connections between them.
      ++total_;
      lock.unlock();
      try {
        auto conn = connect();
        return Lease(this, std::move(conn));
      } catch (...) {
        // A failed open gives its slot back and wakes waiters before the error propagates.
        lock.lock();
        --total_;
        cv_.notify_all();
        throw;
      }
    }
    // A timeout throws only if still nothing is free; otherwise the loop tries again.
    if (cv_.wait_until(lock, deadline) == std::cv_status::timeout && idle_.empty() &&
        total_ >= options_.max_connections) {
      throw PoolTimeout();
    }
  }
}

void Pool::release(std::unique_ptr<Connection> conn) {
  conn->last_used = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  // Once the pool is closed, every returning connection is closed and counted off, which is what
  // close waits for.
  if (closed_ || expired(*conn, conn->last_used)) {
    --total_;
    lock.unlock();
    conn.reset();
  } else {
    idle_.push_back(std::move(conn));
    lock.unlock();
  }
  cv_.notify_all();
}

void Pool::close() {
  std::unique_lock lock(mutex_);
  closed_ = true;
  // Idle connections are closed outside the lock; leased ones are closed by release when they come
  // back.
  std::vector<std::unique_ptr<Connection>> idle = std::move(idle_);
  idle_.clear();
  total_ -= idle.size();
  lock.unlock();
  idle.clear();
  lock.lock();
  cv_.notify_all();
  // Blocks until every Lease has been destroyed, so a thread must not call close while it still
  // holds one.
  cv_.wait(lock, [this] { return total_ == 0; });
}

void Pool::reap() {
  // Expired connections are collected under the lock and closed after it is released.
  std::vector<std::unique_ptr<Connection>> gone;
  {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    for (auto it = idle_.begin(); it != idle_.end();) {
      if (expired(**it, now)) {
        gone.push_back(std::move(*it));
        it = idle_.erase(it);
      } else {
        ++it;
      }
    }
    total_ -= gone.size();
  }
  gone.clear();
  cv_.notify_all();
}

std::size_t Pool::open_connections() {
  std::lock_guard lock(mutex_);
  return total_;
}

}  // namespace nivakha::db
