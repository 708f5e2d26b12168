/*
 * Builds the ordered upgrade-script lists for books files and for system.db from the scripts
 * embedded at build time. build keeps the embedded files of one folder and reads each version from
 * the first four characters of the file name. It pairs each version with its fixed description and
 * returns the scripts sorted by version. Each list is built on its first call and then kept for
 * the rest of the run.
 */
#include "db/migrations.h"

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string_view>

#include "db/embedded.h"

namespace nivakha::db {
namespace {

// Descriptions are recorded in each file's ledger when a script runs; like
// the scripts, they never change once released.
const std::map<std::int64_t, std::string_view> kBooksDescriptions = {
    {1, "core schema"},
    {2, "account audit and account_entry"},
    {3, "voucher edit and void"},
    {4, "year close and reopen"},
    {5, "year audit id as integer"},
    {6, "users and organisation audit"},
    {7, "organisation short name"},
    {8, "account placement"},
    {9, "account groups"},
    {10, "restore a deleted entry"},
    {11, "delete an unused account"},
    {12, "add an earlier financial year"},
    {13, "users and PINs move to system.db"},
    {14, "contacts"},
    {15, "writes outside the views"},
    {16, "audit log paging"},
    {17, "a change of an account's side keeps every year's figures"},
};

const std::map<std::int64_t, std::string_view> kSystemDescriptions = {
    {1, "system database"},
    {2, "access to organisations, a role per organisation"},
    {3, "contacts"},
    {4, "a new user with their access"},
    {5, "audit log paging"},
    {6, "organisation name in Gujarati"},
};

// For example "0003-x.sql" gives version 3. A name shorter than five characters, a version with no
// description, or a second file with the same version throws logic_error.
ScriptList build(std::string_view folder, const std::map<std::int64_t, std::string_view>& descriptions) {
  std::map<std::int64_t, Script> by_version;
  for (const embedded::File& f : embedded::files()) {
    if (folder != f.folder) continue;
    std::string_view name(f.name);
    // strtoll stops at the first non-digit, so a name without leading digits gives 0, which has no
    // description and is rejected below.
    std::int64_t version = std::strtoll(std::string(name.substr(0, 4)).c_str(), nullptr, 10);
    auto description = descriptions.find(version);
    if (name.size() < 5 || description == descriptions.end() || by_version.contains(version)) {
      throw std::logic_error("unexpected upgrade script migrations/" + std::string(folder) + "/" + std::string(name));
    }
    by_version.emplace(version, Script{version, std::string(description->second),
                                       std::string(reinterpret_cast<const char*>(f.data), f.size)});
  }
  ScriptList list;
  // A std::map iterates in ascending key order, so the list is sorted by version whatever order
  // the files were embedded in.
  for (auto& [version, script] : by_version) list.push_back(std::move(script));
  return list;
}

}  // namespace

const ScriptList& books_scripts() {
  // A function-local static is initialised once, even with concurrent callers; if build throws, a
  // later call tries again.
  static const ScriptList list = build("books", kBooksDescriptions);
  return list;
}

const ScriptList& system_scripts() {
  static const ScriptList list = build("system", kSystemDescriptions);
  return list;
}

}  // namespace nivakha::db
