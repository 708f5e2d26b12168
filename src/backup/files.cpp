#include "backup/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "backup/fault.h"
#include "db/sqlite.h"
#include "lib/errors.h"

namespace nivakha::backup {
namespace {

constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
constexpr std::size_t kCopyChunk = 64 * 1024;

// Closes a descriptor when it goes out of scope (for reads, where a failed
// close loses nothing).
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads up to size bytes, fewer only at the end of the file; -1 on failure.
ssize_t read_full(int fd, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// SQLite's URI form of a path, so that query parameters can follow it.
std::string file_uri(const std::filesystem::path& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kSuffixDigits = 12;

std::string random_suffix() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static const char* hex = "0123456789abcdef";
  std::uint64_t bits = generator();
  std::string out;
  for (std::size_t i = 0; i < kSuffixDigits; ++i, bits >>= 4) out += hex[bits & 15];
  return out;
}

// SQLite's companions of a database it writes: a copy written into a
// temporary file leaves its rollback journal (or log) beside it when killed.
std::string_view without_companion(std::string_view name) {
  for (std::string_view companion : {std::string_view("-journal"), std::string_view("-wal"), std::string_view("-shm")}) {
    if (name.ends_with(companion)) return name.substr(0, name.size() - companion.size());
  }
  return name;
}

// The TempFiles of this process that are still being written: a sweep for
// leftovers of killed runs must never take one of them.
std::mutex in_flight_mutex;
std::set<std::filesystem::path>& in_flight() {
  static std::set<std::filesystem::path> paths;
  return paths;
}

bool is_in_flight(const std::filesystem::path& path) {
  std::lock_guard lock(in_flight_mutex);
  return in_flight().contains(path);
}

// rename() that fails with EEXIST instead of replacing an existing entry.
// File systems without that flag fall back to a hard link, and those
// without hard links (a FAT stick) to a check right before the rename.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) return errno;
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

void remove_temporary_files(const std::filesystem::path& folder, bool (*keep)(const std::string& target)) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::optional<std::string> target = temporary_file_target(name);
    struct stat info {};
    if (!target || !keep(*target) || ::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // A companion belongs to the temporary file it is named after.
    if (is_in_flight(folder / std::string(without_companion(name)))) continue;
    remove_entry_quietly(it->path());
  }
}

std::optional<std::string> temporary_file_target(std::string_view name) {
  name = without_companion(name);
  const std::size_t tail = kTempMarker.size() + kSuffixDigits;
  if (name.size() <= 1 + tail || name[0] != '.') return std::nullopt;
  std::string_view marker = name.substr(name.size() - tail, kTempMarker.size());
  std::string_view digits = name.substr(name.size() - kSuffixDigits);
  if (marker != kTempMarker) return std::nullopt;
  for (char c : digits) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return std::string(name.substr(1, name.size() - 1 - tail));
}

std::string os_message(int err) { return std::generic_category().message(err); }

void throw_os(int err) { throw CommandError(os_message(err)); }

bool is_sqlite_file(const std::filesystem::path& path) {
  // Non-blocking, so that a pipe given a backup's name cannot hang a listing.
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return false;
  char header[sizeof kSqliteHeader];
  return read_full(file.fd, header, sizeof header) == static_cast<ssize_t>(sizeof header) &&
         std::memcmp(header, kSqliteHeader, sizeof header) == 0;
}

bool is_sound_database(const std::filesystem::path& path) {
  if (!is_sqlite_file(path)) return false;
  try {
    // immutable: no locks, no journal or log read or created beside the file.
    db::Db db = db::Db::open(file_uri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    db::Stmt check = db.prepare("PRAGMA quick_check");
    return check.step() && check.column_text(0) == "ok" && !check.step();
  } catch (const db::SqliteError&) {
    return false;
  }
}

void remove_entry(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw_os(errno);
}

void remove_entry_quietly(const std::filesystem::path& path) noexcept { ::unlink(path.c_str()); }

void sync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw_os(errno);
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0) throw_os(err);
}

TempFile::TempFile(const std::filesystem::path& target, std::string label) : target_(target), label_(std::move(label)) {
  fault_point(label_, "create");
  // A hidden name without the ".db" extension: never listed as a backup,
  // never taken for one of the program's databases.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate =
        target.parent_path() / ("." + target.filename().string() + std::string(kTempMarker) + random_suffix());
    fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      path_ = std::move(candidate);
      std::lock_guard lock(in_flight_mutex);
      in_flight().insert(path_);
      return;
    }
    if (errno != EEXIST) throw_os(errno);
  }
  throw_os(EEXIST);
}

TempFile::TempFile(TempFile&& other) noexcept
    : target_(std::move(other.target_)),
      path_(std::move(other.path_)),
      label_(std::move(other.label_)),
      fd_(std::exchange(other.fd_, -1)),
      committed_(std::exchange(other.committed_, true)) {
  other.path_.clear();
}

TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !path_.empty()) ::unlink(path_.c_str());
  forget_in_flight();
}

void TempFile::forget_in_flight() noexcept {
  if (path_.empty()) return;
  std::lock_guard lock(in_flight_mutex);
  in_flight().erase(path_);
}

void TempFile::write_all(const char* data, std::size_t size) {
  while (size > 0) {
    fault_point(label_, "write");
    ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_os(errno);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void TempFile::finish_writing() {
  fault_point(label_, "sync");
  if (::fsync(fd_) != 0) throw_os(errno);
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) throw_os(errno);
}

void TempFile::copy_from(const std::filesystem::path& source) {
  Fd in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) throw_os(errno);
  std::vector<char> buffer(kCopyChunk);
  while (true) {
    ssize_t n = read_full(in.fd, buffer.data(), buffer.size());
    if (n < 0) throw_os(errno);
    if (n == 0) break;
    write_all(buffer.data(), static_cast<std::size_t>(n));
  }
  finish_writing();
}

void TempFile::write_text(std::string_view text) {
  write_all(text.data(), text.size());
  finish_writing();
}

void TempFile::flush_written() {
  fault_point(label_, "sync");
  if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0) throw_os(errno);
  // The other writer may have put a new file under the path (written beside
  // it and renamed over it): what is flushed is the file the path names now.
  Fd file{::open(path_.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) throw_os(errno);
  if (::fsync(file.fd) != 0) throw_os(errno);
}

void TempFile::commit() {
  fault_point(label_, "rename");
  if (::rename(path_.c_str(), target_.c_str()) != 0) throw_os(errno);
  committed_ = true;
  forget_in_flight();
  fault_point(label_, "sync-folder");
  sync_folder(target_.parent_path());
}

void TempFile::commit_new() {
  fault_point(label_, "rename");
  if (int err = rename_no_replace(path_, target_); err != 0) throw_os(err);
  committed_ = true;
  forget_in_flight();
  fault_point(label_, "sync-folder");
  sync_folder(target_.parent_path());
}

void replace_with_copy(const std::filesystem::path& source, const std::filesystem::path& target,
                       const std::string& label) {
  TempFile temp(target, label);
  temp.copy_from(source);
  temp.commit();
}

}  // namespace nivakha::backup
