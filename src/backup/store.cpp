#include "backup/store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <mutex>
#include <set>
#include <system_error>

#include "backup/files.h"
#include "db/db_state.h"
#include "lib/errors.h"
#include "lib/json_writer.h"

namespace nivakha::backup {
namespace {

bool ends_with_lower_case(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char s, char n) { return s == (n >= 'A' && n <= 'Z' ? static_cast<char>(n - 'A' + 'a') : n); });
}

// Which names in a folder may be backups: extension exactly "db" with
// something before the dot, not the staged preview, not a system companion.
bool may_be_backup_name(std::string_view name) {
  if (name.size() <= 3 || !name.ends_with(".db")) return false;
  if (name == "_restore-preview.db" || name == "_restore-preview.system.db") return false;
  return !ends_with_lower_case(name, ".system.db");
}

// The first time in a run that the store works in a data folder, the
// leftovers of earlier runs go: in the backup folder, and the copies of a
// restore beside the live files in the data folder.
void remove_leftovers_once(const DataFolder& data, const std::filesystem::path& backups) {
  static std::mutex mutex;
  static std::set<std::filesystem::path> done;
  std::lock_guard lock(mutex);
  if (!done.insert(backups).second) return;
  remove_temporary_files(backups, [](const std::string&) { return true; });
  remove_temporary_files(data.path(),
                         [](const std::string& target) { return db::is_books_name(target) || target == "system.db"; });
}

}  // namespace

std::filesystem::path backup_folder(const DataFolder& data) {
  std::filesystem::path folder = data.backups();
  create_folders(folder);
  remove_leftovers_once(data, folder);
  return folder;
}

std::optional<std::filesystem::path> system_companion(const std::filesystem::path& backup) {
  std::string name = backup.filename().string();
  if (!name.ends_with(".db") && !name.ends_with(".DB")) return std::nullopt;
  name.replace(name.size() - 3, 3, ".system.db");
  return backup.parent_path() / name;
}

std::vector<BackupEntry> list_backups(const DataFolder& data, const std::optional<std::string>& dir) {
  std::filesystem::path folder = dir ? std::filesystem::path(*dir) : backup_folder(data);
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) throw CommandError(ec.message());
  std::vector<BackupEntry> entries;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) throw CommandError(ec.message());
    const std::filesystem::path& path = it->path();
    std::string name = path.filename().string();
    if (!may_be_backup_name(name) || !is_sqlite_file(path)) continue;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw_os(errno);
    entries.push_back({path.string(), std::move(name), static_cast<std::uint64_t>(info.st_size),
                       std::max<std::int64_t>(info.st_mtim.tv_sec, 0)});
  }
  if (ec) throw CommandError(ec.message());
  std::stable_sort(entries.begin(), entries.end(),
                   [](const BackupEntry& a, const BackupEntry& b) { return a.modified > b.modified; });
  return entries;
}

std::string listing_json(const std::vector<BackupEntry>& entries) {
  std::string out = "[";
  for (const BackupEntry& e : entries) {
    if (out.size() > 1) out += ",";
    out += "{\"path\":";
    append_json_string(out, e.path);
    out += ",\"name\":";
    append_json_string(out, e.name);
    out += ",\"size\":";
    append_json_uint(out, e.size);
    out += ",\"modified\":";
    append_json_int(out, e.modified);
    out += "}";
  }
  out += "]";
  return out;
}

std::uint64_t backup_folder_bytes(const DataFolder& data) {
  std::filesystem::path folder = backup_folder(data);
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) throw CommandError(ec.message());
  std::uint64_t total = 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) throw CommandError(ec.message());
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode)) continue;
    auto size = static_cast<std::uint64_t>(info.st_size);
    total = size > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                     : total + size;
  }
  if (ec) throw CommandError(ec.message());
  return total;
}

void delete_auto_backup(const DataFolder& data, const std::string& path) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::canonical(backup_folder(data), ec);
  if (ec) throw CommandError(ec.message());
  // Judged by what the path really names: a link in the backup folder that
  // leads to a live database resolves to the data folder and is refused.
  std::filesystem::path resolved = std::filesystem::canonical(path, ec);
  if (ec) throw CommandError(ec.message());
  const std::string name = resolved.filename().string();
  const CommandError refusal("not an automatic backup: " + path);
  if (resolved.parent_path() != folder || !name.starts_with("auto-") || !name.ends_with(".db")) throw refusal;

  std::filesystem::path companion = *system_companion(resolved);
  struct stat info {};
  if (::lstat(companion.c_str(), &info) == 0) {
    // A companion the client wrote is a plain file; a link in its place
    // was put there by someone else and may lead to a live database.
    if (S_ISLNK(info.st_mode)) throw refusal;
    remove_entry(companion);
  } else if (errno != ENOENT) {
    throw_os(errno);
  }
  remove_entry(resolved);
}

}  // namespace nivakha::backup
