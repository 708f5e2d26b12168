// Where the program keeps its files: the per-user application-data folder
// joined with the application identifier.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace nivakha {

inline constexpr const char* kAppIdentifier = "in.orvalis.vahro";

class DataFolder {
 public:
  // The platform's folder: $XDG_DATA_HOME/in.orvalis.vahro, else
  // ~/.local/share/in.orvalis.vahro on Linux.
  static DataFolder from_platform();
  explicit DataFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The folder, or a CommandError with the system's message when it could
  // not be resolved. The folder need not exist yet.
  const std::filesystem::path& path() const;
  std::filesystem::path backups() const { return path() / "backups"; }

 private:
  DataFolder() = default;
  std::optional<std::filesystem::path> folder_;
  std::string error_;
};

// Creates folder and every missing parent; throws CommandError with the
// system's message on failure.
void create_folders(const std::filesystem::path& folder);

}  // namespace nivakha
