// Copies of open databases for backups: what VACUUM INTO writes, made whole
// or not at all. SQLite's VACUUM INTO writes straight to its target, so a
// crash, a full disk or a drive pulled out would leave a partial file under a
// backup's name; here the copy is written under a hidden temporary name in
// the target's folder, flushed to the disk, and only then given its name.
#pragma once

#include <filesystem>
#include <string>

#include "db/db_state.h"

namespace nivakha::backup {

// Writes a consistent copy of the open database name to target (a path the
// statement guard has allowed). Before the copy, temporary files that killed
// copies left in the target's folder are removed. The target is never
// replaced: an existing entry of that name fails the copy with the system's
// "File exists". On any failure nothing is left under either name.
void vacuum_into(db::DbState& db, const std::string& name, const std::filesystem::path& target);

}  // namespace nivakha::backup
