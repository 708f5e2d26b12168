#include "backup/copy.h"

#include <sys/stat.h>

#include <cerrno>

#include "backup/fault.h"
#include "backup/files.h"

namespace nivakha::backup {
namespace {

// Only the temporary files of copies: their targets are database files.
bool copy_target(const std::string& target) { return target.size() > 3 && target.ends_with(".db"); }

}  // namespace

void vacuum_into(db::DbState& db, const std::string& name, const std::filesystem::path& target) {
  db.require_copyable(name);
  remove_temporary_files(target.parent_path(), copy_target);
  // Checked first, so that an existing name fails before anything is written.
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0) throw_os(EEXIST);
  if (errno != ENOENT) throw_os(errno);

  TempFile copy(target, "copy");
  fault_point("copy", "vacuum");
  db.vacuum_into(name, copy.path());
  copy.flush_written();
  try {
    copy.commit_new();
  } catch (...) {
    // Named, but its name not yet safe on the disk: a copy reported as
    // failed is not left behind.
    if (copy.committed()) remove_entry_quietly(target);
    throw;
  }
}

}  // namespace nivakha::backup
