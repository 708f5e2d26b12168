// The backup folder and the host's file operations on backups: where the
// folder is, which files in a folder are backups, how much the folder holds,
// and the deletion of old automatic backups.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/data_folder.h"

namespace nivakha::backup {

// The backup folder ("backups" in the data folder), created with any missing
// parent. Every command of the backup store resolves the folder this way.
std::filesystem::path backup_folder(const DataFolder& data);

struct BackupEntry {
  std::string path;  // the folder joined with the name
  std::string name;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // whole seconds since 1970 UTC, 0 for earlier times
};

// The backups in dir (not created when missing), or in the backup folder.
// Newest first; equal times keep the folder's own order.
std::vector<BackupEntry> list_backups(const DataFolder& data, const std::optional<std::string>& dir);
// The entries as the JSON array the client receives.
std::string listing_json(const std::vector<BackupEntry>& entries);

// Total size of the files directly in the backup folder (folders and links
// not counted), saturating at the largest 64-bit value.
std::uint64_t backup_folder_bytes(const DataFolder& data);

// Deletes one automatic backup of the backup folder and its system companion.
void delete_auto_backup(const DataFolder& data, const std::string& path);

// The companion of a backup file: its final ".db" or ".DB" replaced by
// ".system.db"; nullopt for a name with neither ending.
std::optional<std::filesystem::path> system_companion(const std::filesystem::path& backup);

}  // namespace nivakha::backup
