// Schema upgrades on open: applies the upgrade scripts a file has not had
// yet, in version order, and records each in the file's _upgrade_ledger.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nivakha::db {

struct Script {
  std::int64_t version;
  std::string description;
  std::string sql;
};
using ScriptList = std::vector<Script>;  // ascending versions

class UpgradeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The SHA-384 digest (48 bytes) of text.
std::string sha384(const std::string& text);

// True when a file that already exists has scripts of list still to apply.
// Any error while checking counts as nothing pending.
bool upgrade_pending(const std::filesystem::path& file, const ScriptList& list);

// Applies every script of list that the file's ledger lacks, each in its own
// transaction together with its ledger row. Throws UpgradeError with the
// text the client is shown.
void apply_upgrades(const std::filesystem::path& file, const ScriptList& list);

}  // namespace nivakha::db
