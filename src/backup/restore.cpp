#include "backup/restore.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <vector>

#include "backup/fault.h"
#include "backup/files.h"
#include "backup/store.h"
#include "db/guard.h"
#include "db/sqlite.h"
#include "lib/errors.h"

namespace nivakha::backup {
namespace {

constexpr const char* kNotABackup = "this file is not a database backup";

// The staged files: the preview, its system file, and what SQLite may leave
// beside either. Always handled together.
const std::array<std::string, 6>& staged_names() {
  static const std::array<std::string, 6> names = {db::kPreviewFileName,
                                                   std::string(db::kPreviewFileName) + "-wal",
                                                   std::string(db::kPreviewFileName) + "-shm",
                                                   kPreviewSystemFileName,
                                                   std::string(kPreviewSystemFileName) + "-wal",
                                                   std::string(kPreviewSystemFileName) + "-shm"};
  return names;
}

std::filesystem::path with_suffix(const std::filesystem::path& file, const char* suffix) {
  return std::filesystem::path(file.string() + suffix);
}

bool file_exists(const std::filesystem::path& path) {
  std::error_code ec;
  bool found = std::filesystem::exists(path, ec);
  if (ec) throw CommandError(ec.message());
  return found;
}

// One live file to replace from a staged file.
struct Replacement {
  std::filesystem::path target;
  std::filesystem::path source;
  std::filesystem::path safety;
  std::string label;
};

// Folds whatever the target's write-ahead log or rollback journal still
// holds into the target itself, as SQLite would on the next open. The
// safety copy then holds every committed change, and the log or journal,
// deleted before the restored file takes the target's place, can never be
// played into the restored file. A file SQLite cannot read (the damage a
// restore may be mending) has nothing to fold and is left to be replaced.
void settle(const Replacement& r) {
  if (!file_exists(with_suffix(r.target, "-wal")) && !file_exists(with_suffix(r.target, "-journal"))) return;
  fault_point(r.label, "settle");
  try {
    db::Db conn = db::Db::open(r.target, SQLITE_OPEN_READWRITE);
    conn.exec("SELECT count(*) FROM sqlite_schema");
    db::Stmt checkpoint = conn.prepare("PRAGMA wal_checkpoint(TRUNCATE)");
    if (checkpoint.step() && checkpoint.column_int64(0) != 0) {
      throw CommandError(std::string("error returned from database: ") + sqlite3_errstr(SQLITE_BUSY));
    }
  } catch (const db::SqliteError& e) {
    // Another program still holds the file: replacing it now would lose
    // what that program writes. Anything else is damage.
    int primary = e.code() & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
      throw CommandError(std::string("error returned from database: ") + e.what());
    }
  }
}

// The safety copy and the new file, written in full before any live file
// changes.
TempFile prepare(const Replacement& r) {
  settle(r);
  if (file_exists(r.target)) replace_with_copy(r.target, r.safety, r.label + "-safety");
  TempFile fresh(r.target, r.label);
  fresh.copy_from(r.source);
  return fresh;
}

// The target's log and journal go first: a crash after their removal leaves
// the settled old file, complete on its own.
void put_in_place(TempFile& fresh, const std::string& label) {
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fault_point(label, std::string("remove") + suffix);
    remove_entry(with_suffix(fresh.target(), suffix));
  }
  fresh.commit();
}

void remove_staged_quietly(const std::filesystem::path& folder) {
  for (const std::string& name : staged_names()) {
    quiet_fault_point("discard", name);
    remove_entry_quietly(folder / name);
  }
}

}  // namespace

std::filesystem::path stage_backup(const DataFolder& data, const std::string& source) {
  std::error_code ec;
  std::filesystem::path resolved = std::filesystem::canonical(source, ec);
  if (ec || !is_sqlite_file(resolved)) throw CommandError(kNotABackup);
  std::filesystem::path folder = backup_folder(data);
  std::filesystem::path preview = folder / db::kPreviewFileName;

  // The new preview is copied and checked beside the old one, which goes
  // only once the new one is known to be whole.
  TempFile staged(preview, "stage");
  staged.copy_from(resolved);
  if (!is_sound_database(staged.path())) throw CommandError(kNotABackup);
  std::optional<TempFile> staged_system;
  if (auto companion = system_companion(resolved); companion && is_sqlite_file(*companion)) {
    TempFile copy(folder / kPreviewSystemFileName, "stage-system");
    copy.copy_from(*companion);
    if (is_sound_database(copy.path())) staged_system.emplace(std::move(copy));
  }

  for (const std::string& name : staged_names()) {
    fault_point("stage", "remove");
    remove_entry(folder / name);
  }
  staged.commit();
  if (staged_system) staged_system->commit();
  return preview;
}

bool staged_has_system(const DataFolder& data) { return is_sqlite_file(backup_folder(data) / kPreviewSystemFileName); }

void discard_staged_backup(const DataFolder& data) { remove_staged_quietly(backup_folder(data)); }

void restore_database(const DataFolder& data, db::DbState& db, const RestoreRequest& request) {
  const std::string file = request.file.value_or("vahro.db");
  if (!db::is_books_name(file)) throw CommandError("not an organisation file: " + file);
  const std::filesystem::path folder = backup_folder(data);
  const std::filesystem::path staged = folder / db::kPreviewFileName;
  const std::filesystem::path staged_system = folder / kPreviewSystemFileName;
  if (!is_sound_database(staged)) throw CommandError(kNotABackup);
  if (request.with_system && !is_sound_database(staged_system)) {
    throw CommandError("this backup has no system file");
  }
  // The stamp becomes part of a file name in the backup folder; it may not
  // lead anywhere else.
  if (request.stamp.find_first_of(std::string("/\0", 2)) != std::string::npos) throw CommandError(db::kRefusal);

  // Nothing on disk has changed before this point.
  db.forget(file);
  if (request.with_system) db.forget("system");
  fault_point("restore", "closed");

  std::vector<Replacement> plan = {
      {data.path() / file, staged, folder / ("before-restore-" + request.stamp + "-" + file), "books"}};
  if (request.with_system) {
    plan.push_back({data.path() / "system.db", staged_system,
                    folder / ("before-restore-" + request.stamp + ".system.db"), "system"});
  }
  // Every copy is written before the first live file changes, so a full
  // disk stops the restore with nothing live replaced.
  std::vector<TempFile> ready;
  for (const Replacement& r : plan) ready.push_back(prepare(r));
  for (std::size_t i = 0; i < plan.size(); ++i) put_in_place(ready[i], plan[i].label);

  remove_staged_quietly(folder);
  TempFile marker(folder / kMarkerFileName, "marker");
  marker.write_text(request.original);
  marker.commit();
}

std::optional<std::string> read_restore_marker(const DataFolder& data) {
  const std::filesystem::path marker = backup_folder(data) / kMarkerFileName;
  int fd = ::open(marker.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw_os(errno);
  }
  std::string text;
  char buffer[4096];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      throw_os(err);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

std::optional<std::string> take_restore_marker(const DataFolder& data) {
  std::optional<std::string> text = read_restore_marker(data);
  if (text) remove_entry(backup_folder(data) / kMarkerFileName);
  return text;
}

}  // namespace nivakha::backup
