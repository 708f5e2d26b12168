/*
 * Writes export files and hashes them. Each writer first refuses a wrong extension, then a path
 * that check_outside refuses, before touching the disk; it then clears leftover temporary files
 * beside the target, writes a TempFile and commits it. hash_file reads a plain file in 1 MiB
 * chunks into SHA-256.
 */
#include "export/files.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "backup/files.h"
#include "db/guard.h"
#include "export/paths.h"
#include "lib/errors.h"

namespace nivakha::exports {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadChunk = 1 << 20;
constexpr const char* kFaultLabel = "export";

// Predicate for clearing leftovers: names with one of the three extensions, or a temporary name
// whose own target is a PDF.
bool written_here(const std::string& target) {
  if (has_extension(fs::path(target), {".pdf", ".csv", ".txt"})) return true;
  // A PDF's marked copy is written beside the PDF's own temporary file.
  std::optional<std::string> inner = backup::temporary_file_target(target);
  return inner && has_extension(fs::path(*inner), {".pdf"});
}

void refuse_unless(bool allowed) {
  // A wrong extension fails with the same refusal text as a path outside the rules.
  if (!allowed) throw CommandError(db::kRefusal);
}

// Closes a descriptor opened for reading when it goes out of scope.
struct ReadFd {
  int fd;
  ~ReadFd() {
    if (fd >= 0) ::close(fd);
  }
};

// A temporary file beside target, after the leftovers of killed runs there
// are gone.
backup::TempFile temporary_beside(const fs::path& target) {
  backup::remove_temporary_files(target.parent_path(), [](const std::string& name) { return written_here(name); });
  return backup::TempFile(target, kFaultLabel);
}

}  // namespace

void create_folder(const fs::path& folder, const fs::path& data_folder) {
  check_outside(folder, data_folder);
  // mkdir fails on an existing entry, and mode 0777 is narrowed by the umask; the parent is synced
  // because its listing gained the entry.
  if (::mkdir(folder.c_str(), 0777) != 0) backup::throw_os(errno);
  backup::sync_folder(folder.parent_path());
}

void write_text_file(const fs::path& target, std::string_view text, const fs::path& data_folder) {
  refuse_unless(has_extension(target, {".csv", ".txt"}));
  check_outside(target, data_folder);
  backup::TempFile temp = temporary_beside(target);
  temp.write_text(text);
  temp.commit();
}

void write_pdf(const fs::path& target, const fs::path& data_folder,
               const std::function<void(const fs::path& temporary)>& render) {
  refuse_unless(has_extension(target, {".pdf"}));
  check_outside(target, data_folder);
  backup::TempFile temp = temporary_beside(target);
  render(temp.path());
  // render wrote the file at the temporary path itself, so what it wrote is flushed to disk before
  // commit renames it over target.
  temp.flush_written();
  temp.commit();
}

Digest hash_file(const fs::path& file, const fs::path& data_folder) {
  refuse_unless(has_extension(file, {".pdf", ".csv", ".txt"}));
  check_outside(file, data_folder);
  // Non-blocking, so that a pipe given such a name cannot hang the command.
  ReadFd in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (in.fd < 0) backup::throw_os(errno);
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) backup::throw_os(errno);
  // Checked on the opened descriptor, so the checks apply to the file actually read: a pipe,
  // device or file with a second name is refused.
  refuse_unless(S_ISREG(info.st_mode) && info.st_nlink == 1);

  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) throw CommandError("SHA-256 is not available");
  std::vector<unsigned char> buffer(kReadChunk);
  Digest digest;
  while (true) {
    ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
    // A read cut short by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) backup::throw_os(errno);
    if (n == 0) break;
    if (EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(n)) != 1) {
      throw CommandError("SHA-256 failed");
    }
    digest.size += static_cast<std::uintmax_t>(n);
  }
  unsigned char sum[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), sum, &length) != 1) throw CommandError("SHA-256 failed");
  static const char* hex = "0123456789abcdef";
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first: byte 0xA5 gives "a5"; SHA-256's 32 bytes give 64 digits.
    digest.sha256 += hex[sum[i] >> 4];
    digest.sha256 += hex[sum[i] & 15];
  }
  return digest;
}

}  // namespace nivakha::exports
