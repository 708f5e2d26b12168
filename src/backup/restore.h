// Restore through a staged preview: a chosen backup is first copied into the
// backup folder as the preview (opened read only as "staged"); on
// confirmation its files replace the live ones, with safety copies of what
// they replace and a marker for the restarted client.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "db/db_state.h"
#include "lib/data_folder.h"

namespace nivakha::backup {

inline constexpr const char* kPreviewSystemFileName = "_restore-preview.system.db";
inline constexpr const char* kMarkerFileName = ".restored-from";

// Copies source (and its ".system.db" companion, when that is a sound
// SQLite file) into the preview; returns the full path of the staged file.
// A source that is not a sound SQLite file is refused and the previous
// preview stays as it was.
std::filesystem::path stage_backup(const DataFolder& data, const std::string& source);

// Whether the preview has a system file.
bool staged_has_system(const DataFolder& data);

// Deletes the preview's files; failures are ignored.
void discard_staged_backup(const DataFolder& data);

struct RestoreRequest {
  std::string original;  // kept in the marker for the restarted client
  std::string stamp;     // names the safety copies
  bool with_system = false;
  std::optional<std::string> file;  // the books file; vahro.db when absent
};

// Replaces the books file (and system.db) by the preview and leaves the
// marker. Closes the databases it replaces in db before anything changes on
// disk. On return the program must restart; on a failure the steps already
// done stay done and the closed databases stay closed.
void restore_database(const DataFolder& data, db::DbState& db, const RestoreRequest& request);

// The marker's text, leaving it in place; nullopt when there is none. The
// restarted client reads it, logs the restore, then takes it, so that a stop
// in between logs the restore on the next start instead of losing it.
std::optional<std::string> read_restore_marker(const DataFolder& data);

// The marker's text, deleting it; nullopt when there is none.
std::optional<std::string> take_restore_marker(const DataFolder& data);

}  // namespace nivakha::backup
