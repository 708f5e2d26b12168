/*
 * Brings a database file up to the last script of a ScriptList and records each applied script in
 * _upgrade_ledger. upgrade_pending opens the file read-only and compares the newest successful
 * ledger version with the last script. apply_upgrades refuses to proceed when a ledger row is
 * unsuccessful, a recorded version has no script, or a script's SHA-384 differs from its recorded
 * checksum. It then runs each missing script in version order, in its own transaction together
 * with its ledger row.
 */
#include "db/upgrade.h"

#include <openssl/evp.h>

#include <chrono>
#include <map>
#include <memory>

#include "db/sqlite.h"

namespace nivakha::db {
namespace {

// checksum holds the raw digest bytes from sha384 and execution_time holds nanoseconds.
constexpr const char* kCreateLedger =
    "CREATE TABLE IF NOT EXISTS _upgrade_ledger (\n"
    "    version BIGINT PRIMARY KEY,\n"
    "    description TEXT NOT NULL,\n"
    "    installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,\n"
    "    success BOOLEAN NOT NULL,\n"
    "    checksum BLOB NOT NULL,\n"
    "    execution_time BIGINT NOT NULL\n"
    ")";

std::string database_error(const std::exception& e) { return std::string("error returned from database: ") + e.what(); }

[[noreturn]] void fail_migration(std::int64_t version, const std::string& remainder) {
  throw UpgradeError("migration " + std::to_string(version) + remainder);
}

}  // namespace

// Returns the raw digest bytes, 48 for SHA-384, not a hex string.
std::string sha384(const std::string& text) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha384(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 || EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) {
    throw std::runtime_error("SHA-384 is not available");
  }
  return std::string(reinterpret_cast<const char*>(digest), size);
}

bool upgrade_pending(const std::filesystem::path& file, const ScriptList& list) {
  // An empty list has nothing to apply.
  if (list.empty()) return false;
  try {
    Db db = Db::open(file, SQLITE_OPEN_READONLY);
    Stmt has_ledger =
        db.prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '_upgrade_ledger'");
    has_ledger.step();
    // A file without the ledger table has never been upgraded.
    if (has_ledger.column_int64(0) == 0) return true;
    Stmt newest = db.prepare("SELECT MAX(version) FROM _upgrade_ledger WHERE success = 1");
    newest.step();
    // MAX over no rows is NULL, so an empty ledger also counts as pending.
    if (sqlite3_column_type(newest.get(), 0) == SQLITE_NULL) return true;
    // The list is ascending, so back() is the newest script: a ledger at 15 with scripts up to 17
    // is pending.
    return newest.column_int64(0) < list.back().version;
  } catch (const std::exception&) {
    // Any failure to open or read the file reports nothing pending.
    return false;
  }
}

void apply_upgrades(const std::filesystem::path& file, const ScriptList& list) {
  Db db;
  // Sorted by version, so the missing-script check below reports the lowest unknown version first.
  std::map<std::int64_t, std::string> applied;  // version -> checksum
  try {
    db = Db::open(file, SQLITE_OPEN_READWRITE);
    db.exec(kCreateLedger);
    // A row with success false stops every upgrade until it is removed by hand.
    Stmt partial = db.prepare("SELECT version FROM _upgrade_ledger WHERE success = false ORDER BY version LIMIT 1");
    if (partial.step()) {
      fail_migration(partial.column_int64(0), " is partially applied; fix and remove row from `_upgrade_ledger` table");
    }
    Stmt rows = db.prepare("SELECT version, checksum FROM _upgrade_ledger ORDER BY version");
    while (rows.step()) {
      const void* blob = sqlite3_column_blob(rows.get(), 1);
      auto size = static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 1));
      // An empty blob can come back as a null pointer, so "" stands in to build an empty string.
      applied.emplace(rows.column_int64(0), std::string(static_cast<const char*>(blob != nullptr ? blob : ""), size));
    }
  } catch (const SqliteError& e) {
    throw UpgradeError("while executing migrations: " + database_error(e));
  }

  // Every version in the ledger must still have a script, or the run stops before anything is
  // applied.
  for (const auto& [version, checksum] : applied) {
    bool known = false;
    for (const Script& s : list) known = known || s.version == version;
    if (!known) fail_migration(version, " was previously applied but is missing in the resolved migrations");
  }

  for (const Script& script : list) {
    // The checksum is taken over the embedded script text, the same bytes that are run below.
    const std::string checksum = sha384(script.sql);
    if (auto it = applied.find(script.version); it != applied.end()) {
      if (it->second != checksum) fail_migration(script.version, " was previously applied but has been modified");
      continue;
    }
    const auto started = std::chrono::steady_clock::now();
    try {
      // The script and its ledger row commit together, so a failing script leaves neither behind.
      Tx tx(db);
      db.exec(script.sql);
      // execution_time starts as -1 and is set after commit; if that update fails, the script
      // stays recorded with -1.
      Stmt insert = db.prepare(
          "INSERT INTO _upgrade_ledger (version, description, success, checksum, execution_time) "
          "VALUES (?1, ?2, TRUE, ?3, -1)");
      insert.bind_int64(1, script.version);
      insert.bind_text(2, script.description);
      insert.bind_blob(3, checksum.data(), static_cast<int>(checksum.size()));
      insert.step();
      tx.commit();
    } catch (const SqliteError& e) {
      throw UpgradeError("while executing migration " + std::to_string(script.version) + ": " + database_error(e));
    }
    try {
      // The time covers the script and its ledger insert and is stored in nanoseconds.
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started);
      Stmt update = db.prepare("UPDATE _upgrade_ledger SET execution_time = ?1 WHERE version = ?2");
      update.bind_int64(1, elapsed.count());
      update.bind_int64(2, script.version);
      update.step();
    } catch (const SqliteError& e) {
      throw UpgradeError("while executing migrations: " + database_error(e));
    }
  }
}

}  // namespace nivakha::db
