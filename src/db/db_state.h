// DbState: the registry of open databases by name, the SQL commands that run
// on them, and the set of names already upgraded in this run.
#pragma once

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "db/pool.h"
#include "db/upgrade.h"
#include "lib/data_folder.h"
#include "lib/events.h"

namespace nivakha::db {

enum class Access { Books, System, Preview };

struct ResolvedName {
  Access access;
  std::filesystem::path file;
};

// True for the name of an organisation's books file: vahro.db or
// org-002.db ... org-099.db, exactly.
bool is_books_name(const std::string& name);

// The file behind a database name, or a CommandError ("not a database of this
// app: <name>", "no backup is being looked into").
ResolvedName resolve_name(const DataFolder& folder, const std::string& name);

// The staged preview of a backup being looked into.
inline constexpr const char* kPreviewFileName = "_restore-preview.db";

struct ExecResult {
  std::uint64_t rows_affected = 0;
  std::int64_t last_insert_id = 0;
};

class DbState {
 public:
  struct Options {
    const ScriptList* books = nullptr;  // defaults to the built-in lists
    const ScriptList* system = nullptr;
    PoolOptions pool;
    // The rules of write_rules.h on every connection; off only where a test
    // plays an older program, which had none.
    bool write_rules = true;
  };

  DbState(DataFolder folder, EventSink& events);
  DbState(DataFolder folder, EventSink& events, Options options);
  DbState(const DbState&) = delete;
  DbState& operator=(const DbState&) = delete;
  ~DbState();

  // A missing books or system file is created (and upgraded) unless `create` is false: then the
  // open fails with "database file not found: <name>" and nothing is written.
  void open(const std::string& name, bool create = true);
  void close(const std::string& name);
  ExecResult execute(const std::string& name, const std::string& query, const nlohmann::json& values);
  // The rows as a JSON array text.
  std::string select(const std::string& name, const std::string& query, const nlohmann::json& values);

  // Refuses (as a statement on it would be refused) a name that is not open
  // or is the read-only preview.
  void require_copyable(const std::string& name);
  // VACUUM INTO target on one of name's connections, without the statement
  // guard: the caller has judged the path. A failure of the file system is
  // reported with the system's own message (a full disk: "No space left on
  // device"), every other failure as a statement's.
  void vacuum_into(const std::string& name, const std::filesystem::path& target);

  // Removes the entry whatever its open count and closes its pool, waiting
  // for statements in flight, and counts the name as not yet upgraded in
  // this run. Used before files are replaced by a restore.
  void forget(const std::string& name);

  const DataFolder& folder() const { return folder_; }
  // Number of uses of name, 0 when it is not open (for tests).
  unsigned open_count(const std::string& name);

 private:
  struct Entry {
    unsigned count = 0;
    Access access = Access::Books;
    std::shared_ptr<Pool> pool;
  };

  std::pair<std::shared_ptr<Pool>, Access> lookup(const std::string& name);
  void upgrade(const std::string& name, const ResolvedName& resolved, bool created);
  void reap_loop();

  DataFolder folder_;
  EventSink& events_;
  Options options_;

  std::mutex registry_mutex_;
  std::map<std::string, Entry> registry_;

  std::mutex upgraded_mutex_;
  std::set<std::string> upgraded_;

  std::mutex reaper_mutex_;
  std::condition_variable reaper_cv_;
  bool stopping_ = false;
  std::thread reaper_;
};

}  // namespace nivakha::db
