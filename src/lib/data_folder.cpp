/*
 * Chooses the data folder: XDG_DATA_HOME when absolute, else the home from HOME or the password
 * entry plus .local/share, with kAppIdentifier appended. With no absolute home, the ENOENT message
 * is kept and path() throws it on each call.
 */
#include "lib/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lib/errors.h"

namespace nivakha {

DataFolder DataFolder::from_platform() {
  DataFolder result;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    result.folder_ = std::filesystem::path(xdg) / kAppIdentifier;
    return result;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* pw = getpwuid(getuid());
    home = pw != nullptr ? pw->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') {
    result.error_ = std::strerror(ENOENT);
    return result;
  }
  result.folder_ = std::filesystem::path(home) / ".local" / "share" / kAppIdentifier;
  return result;
}

const std::filesystem::path& DataFolder::path() const {
  if (!folder_) throw CommandError(error_);
  return *folder_;
}

void create_folders(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // create_directories accepts an already existing folder; other failures carry the system's
  // message.
  if (ec) throw CommandError(ec.message());
}

}  // namespace nivakha
