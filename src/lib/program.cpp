/*
 * Detects --version among the program's arguments and works out where the installed data files lie
 * from the program's own real path, read through /proc/self/exe.
 */
#include "lib/program.h"

#include <string_view>
#include <system_error>

#include "lib/errors.h"

namespace nivakha {

bool version_asked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // Starts at 1 to skip the program's own name.
    if (std::string_view(argv[i]) == "--version") return true;
  }
  return false;
}

std::filesystem::path data_files_folder(const std::filesystem::path& program) {
  std::filesystem::path folder = program.parent_path();
  std::filesystem::path prefix = folder.parent_path();
  // E.g. /opt/x/bin/nivakha gives folder bin, then prefix /opt/x, and so /opt/x/share/nivakha.
  if (folder.filename() == "nivakha" && prefix.filename() == "lib") prefix = prefix.parent_path();
  return prefix / "share" / "nivakha";
}

std::filesystem::path own_data_files_folder() {
  std::error_code ec;
  // Uses the error_code form so a failure becomes a CommandError instead of a filesystem_error.
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw CommandError(ec.message());
  return data_files_folder(program);
}

}  // namespace nivakha
