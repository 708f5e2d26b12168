/*
 * Keeps a registry of named databases, each entry an open count, an access kind and a shared
 * connection pool. `open` resolves the name to a file, creates and upgrades a books or system file
 * once per run, then registers a pool that is query-only for the preview and carries write rules
 * chosen by access. `execute`, `select` and `vacuum_into` take the pool from the registry, lease a
 * connection, and turn SQLite errors, closed pools and lease timeouts into CommandError. A reaper
 * thread started by the constructor reaps every pool each 30 seconds, and the destructor stops it
 * before closing the pools.
 */
#include "db/db_state.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include "db/guard.h"
#include "db/migrations.h"
#include "db/values.h"
#include "lib/errors.h"
#include "lib/json_writer.h"

namespace nivakha::db {
namespace {

// A write the connection's rules refused is a refusal like the guard's.
std::string database_error(const SqliteError& e) {
  // The low byte of an extended code is its primary code, so any extended form of SQLITE_AUTH from
  // the authorizer maps to the guard's refusal text.
  if ((e.code() & 0xff) == SQLITE_AUTH) return kRefusal;
  return std::string("error returned from database: ") + e.what();
}

// Removes the file and its -wal, -shm and -journal neighbours, ignoring every error; used only to
// undo a books file that the current open created.
void remove_with_companions(const std::filesystem::path& file) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::remove(file.string() + suffix, ignored);
  }
}

// Resets a statement taken from a connection's cache when it goes out of
// scope, so no statement keeps a read or write lock after its command.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  // Resets and clears bindings but does not finalize, so the cached statement can be used again by
  // a later command.
  ~ResetOnExit() {
    if (stmt != nullptr) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  }
};

}  // namespace

bool is_books_name(const std::string& name) {
  if (name == "vahro.db") return true;
  // "org-" + three digits + ".db", numbers 2 to 99.
  if (name.size() != 10 || !name.starts_with("org-") || !name.ends_with(".db")) return false;
  // The three characters after "org-" are read as a number: "org-042.db" gives 42 and is accepted,
  // while "org-001.db" (1) and "org-100.db" (100) are refused.
  int number = 0;
  for (std::size_t i = 4; i < 7; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    number = number * 10 + (name[i] - '0');
  }
  return number >= 2 && number <= 99;
}

ResolvedName resolve_name(const DataFolder& folder, const std::string& name) {
  if (name == "system") return {Access::System, folder.path() / "system.db"};
  if (is_books_name(name)) return {Access::Books, folder.path() / name};
  // The preview must already exist as a regular file; it is never created or upgraded here.
  if (name == "staged") {
    auto file = folder.backups() / kPreviewFileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw CommandError("no backup is being looked into");
    return {Access::Preview, file};
  }
  throw CommandError("not a database of this app: " + name);
}

DbState::DbState(DataFolder folder, EventSink& events) : DbState(std::move(folder), events, Options{}) {}

DbState::DbState(DataFolder folder, EventSink& events, Options options)
    : folder_(std::move(folder)), events_(events), options_(options) {
  if (options_.books == nullptr) options_.books = &books_scripts();
  if (options_.system == nullptr) options_.system = &system_scripts();
  // Started last, once every member it reads is initialised; the destructor must join it before
  // the pools go.
  reaper_ = std::thread([this] { reap_loop(); });
}

DbState::~DbState() {
  {
    std::lock_guard lock(reaper_mutex_);
    stopping_ = true;
  }
  reaper_cv_.notify_all();
  reaper_.join();
  std::map<std::string, Entry> entries;
  {
    std::lock_guard lock(registry_mutex_);
    entries.swap(registry_);
  }
  for (auto& [name, entry] : entries) entry.pool->close();
}

void DbState::reap_loop() {
  std::unique_lock lock(reaper_mutex_);
  // The predicate returns true only once stopping_ is set; otherwise each 30-second timeout runs
  // one pass. Pools are copied under the registry lock and reaped outside it, so opens and lookups
  // are not held up by a reap.
  while (!reaper_cv_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_; })) {
    std::vector<std::shared_ptr<Pool>> pools;
    {
      std::lock_guard registry_lock(registry_mutex_);
      for (auto& [name, entry] : registry_) pools.push_back(entry.pool);
    }
    for (auto& pool : pools) pool->reap();
  }
}

void DbState::open(const std::string& name, bool create) {
  // The whole open, upgrade included, runs under registry_mutex_, so two opens of one name create
  // and upgrade it once, while lookups of other names wait meanwhile.
  std::lock_guard lock(registry_mutex_);
  if (auto it = registry_.find(name); it != registry_.end()) {
    // A repeated open only counts a use; `create` and the file are not looked at again.
    ++it->second.count;
    return;
  }
  ResolvedName resolved = resolve_name(folder_, name);
  // The preview skips the existence check, creation and upgrade.
  if (resolved.access != Access::Preview) {
    bool created = false;
    std::error_code ec;
    if (!std::filesystem::exists(resolved.file, ec)) {
      if (!create) throw CommandError("database file not found: " + name);
      create_folders(resolved.file.parent_path());
      try {
        Db db = Db::open(resolved.file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.exec("PRAGMA journal_mode = WAL");
      } catch (const SqliteError& e) {
        if (resolved.access == Access::Books) remove_with_companions(resolved.file);
        throw CommandError(database_error(e));
      }
      created = true;
    }
    try {
      upgrade(name, resolved, created);
    } catch (const CommandError&) {
      // Only a file this call created is removed; an existing file that fails its upgrade stays.
      if (created && resolved.access == Access::Books) remove_with_companions(resolved.file);
      throw;
    }
  }
  PoolOptions pool_options = options_.pool;
  pool_options.query_only = resolved.access == Access::Preview;
  if (!options_.write_rules) {
    pool_options.write_rules = WriteRules::None;
  } else {
    pool_options.write_rules = resolved.access == Access::Books ? WriteRules::Books : WriteRules::Common;
  }
  // The first open starts the count at 1; each close takes one use away.
  registry_.emplace(name, Entry{1, resolved.access, std::make_shared<Pool>(resolved.file, pool_options)});
}

void DbState::upgrade(const std::string& name, const ResolvedName& resolved, bool created) {
  std::lock_guard lock(upgraded_mutex_);
  // upgraded_ is filled only after the scripts succeed, so a failed upgrade is tried again on the
  // next open.
  if (upgraded_.contains(name)) return;
  const ScriptList& list = resolved.access == Access::System ? *options_.system : *options_.books;
  // A new file upgrades without the event; only an existing file with pending scripts announces
  // "db-upgrading".
  if (!created && upgrade_pending(resolved.file, list)) {
    std::string payload;
    append_json_string(payload, name);
    events_.emit("db-upgrading", payload);
  }
  try {
    apply_upgrades(resolved.file, list);
  } catch (const std::exception& e) {
    throw CommandError(e.what());
  }
  upgraded_.insert(name);
}

void DbState::close(const std::string& name) {
  std::shared_ptr<Pool> pool;
  {
    std::lock_guard lock(registry_mutex_);
    auto it = registry_.find(name);
    // Closing a name that is not open does nothing.
    if (it == registry_.end()) return;
    if (it->second.count > 1) {
      --it->second.count;
      return;
    }
    pool = std::move(it->second.pool);
    registry_.erase(it);
  }
  // The last use closes the pool after the entry is gone and the registry lock is released.
  pool->close();
}

void DbState::forget(const std::string& name) {
  std::shared_ptr<Pool> pool;
  {
    std::lock_guard lock(registry_mutex_);
    if (auto it = registry_.find(name); it != registry_.end()) {
      pool = std::move(it->second.pool);
      registry_.erase(it);
    }
  }
  if (pool) pool->close();
  // Another file is about to take the name's place; if the restart does not
  // follow, its next open must check it for upgrades again.
  std::lock_guard lock(upgraded_mutex_);
  upgraded_.erase(name);
}

unsigned DbState::open_count(const std::string& name) {
  std::lock_guard lock(registry_mutex_);
  auto it = registry_.find(name);
  return it == registry_.end() ? 0 : it->second.count;
}

// The pool is returned as a shared_ptr copy, so it outlives a concurrent close or forget. A pool
// closed meanwhile then surfaces as PoolClosed and is reported as "not loaded".
std::pair<std::shared_ptr<Pool>, Access> DbState::lookup(const std::string& name) {
  std::lock_guard lock(registry_mutex_);
  auto it = registry_.find(name);
  if (it == registry_.end()) throw CommandError("database " + name + " not loaded");
  return {it->second.pool, it->second.access};
}

ExecResult DbState::execute(const std::string& name, const std::string& query, const nlohmann::json& values) {
  auto [pool, access] = lookup(name);
  if (access == Access::Preview) throw CommandError(kRefusal);
  if (is_blank_sql(query)) throw CommandError(kNoStatement);
  if (!statement_allowed(query, values, folder_.path())) throw CommandError(kRefusal);
  try {
    Pool::Lease conn = pool->acquire();
    conn->set_conflict_clause(has_conflict_clause(query));
    std::string_view tail;
    ResetOnExit stmt{conn->prepare_cached(query, &tail)};
    if (stmt.stmt == nullptr) throw CommandError(kNoStatement);
    // Only one statement is accepted: any non-blank text after the first is refused.
    if (!is_blank_sql(tail)) throw CommandError(kRefusal);
    ExecResult result;
    bind_values(stmt.stmt, values);
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt.stmt);
    check(conn->get(), rc);
    // A read-only statement reports 0 rows affected, not the changes left by an earlier statement
    // on the same connection.
    if (sqlite3_stmt_readonly(stmt.stmt) == 0) {
      result.rows_affected = static_cast<std::uint64_t>(sqlite3_changes64(conn->get()));
    }
    result.last_insert_id = sqlite3_last_insert_rowid(conn->get());
    return result;
  } catch (const SqliteError& e) {
    throw CommandError(database_error(e));
  } catch (const PoolClosed&) {
    throw CommandError("database " + name + " not loaded");
  } catch (const PoolTimeout& e) {
    throw CommandError(e.what());
  }
}

void DbState::require_copyable(const std::string& name) {
  // lookup already refuses a name that is not open.
  if (lookup(name).second == Access::Preview) throw CommandError(kRefusal);
}

void DbState::vacuum_into(const std::string& name, const std::filesystem::path& target) {
  auto [pool, access] = lookup(name);
  if (access == Access::Preview) throw CommandError(kRefusal);
  try {
    Pool::Lease conn = pool->acquire();
    conn->set_conflict_clause(false);
    std::string_view tail;
    ResetOnExit stmt{conn->prepare_cached("VACUUM INTO ?1", &tail)};
    const std::string path = target.string();
    // SQLITE_TRANSIENT has SQLite take its own copy of the path text.
    check(conn->get(), sqlite3_bind_text(stmt.stmt, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT));
    int rc = sqlite3_step(stmt.stmt);
    if (rc == SQLITE_DONE) return;
    // SQLite keeps the system's error number of the failing read or write;
    // a full disk is reported as SQLITE_FULL without one.
    int primary = sqlite3_extended_errcode(conn->get()) & 0xff;
    int system = sqlite3_system_errno(conn->get());
    if (primary == SQLITE_FULL) throw CommandError(std::generic_category().message(ENOSPC));
    // For example, a target whose folder cannot be written yields the system's own message for
    // that errno instead of SQLite's text.
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) && system != 0) {
      throw CommandError(std::generic_category().message(system));
    }
    check(conn->get(), rc);
  } catch (const SqliteError& e) {
    throw CommandError(database_error(e));
  } catch (const PoolClosed&) {
    throw CommandError("database " + name + " not loaded");
  } catch (const PoolTimeout& e) {
    throw CommandError(e.what());
  }
}

std::string DbState::select(const std::string& name, const std::string& query, const nlohmann::json& values) {
  // Unlike execute, the preview is not refused here, because its connections are query-only.
  auto [pool, access] = lookup(name);
  if (is_blank_sql(query)) throw CommandError(kNoStatement);
  if (!statement_allowed(query, values, folder_.path())) throw CommandError(kRefusal);
  try {
    Pool::Lease conn = pool->acquire();
    conn->set_conflict_clause(has_conflict_clause(query));
    std::string_view tail;
    ResetOnExit stmt{conn->prepare_cached(query, &tail)};
    if (stmt.stmt == nullptr) throw CommandError(kNoStatement);
    if (!is_blank_sql(tail)) throw CommandError(kRefusal);
    // A preview connection is query-only, so a write sent through select is
    // refused by SQLite as well.
    bind_values(stmt.stmt, values);
    BlockText rows;
    append_rows(rows, stmt.stmt);
    return rows.take();
  } catch (const SqliteError& e) {
    throw CommandError(database_error(e));
  } catch (const PoolClosed&) {
    throw CommandError("database " + name + " not loaded");
  } catch (const PoolTimeout& e) {
    throw CommandError(e.what());
  }
}

}  // namespace nivakha::db
