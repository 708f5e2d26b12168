#include "db/write_rules.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>

namespace nivakha::db {
namespace {

using Names = std::initializer_list<std::string_view>;

bool one_of(std::string_view name, Names names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The views whose INSTEAD OF triggers make the books' multi-row changes.
constexpr std::string_view kEntryViews[] = {"voucher_entry", "voucher_change", "account_entry",
                                           "account_removal", "year_close",    "year_reopen",
                                           "year_add",        "user_mirror",   "user_pins_clear"};

// by: the trigger that writes, or "" for the client's statement itself.
bool books_write_allowed(int action, std::string_view table, std::string_view column, std::string_view by,
                         bool conflict_clause) {
  const bool insert = action == SQLITE_INSERT;
  const bool update = action == SQLITE_UPDATE;
  if (table == "voucher_line") {
    if (insert) return by == "voucher_entry_insert";
    if (update) return by == "voucher_change_insert";
  } else if (table == "voucher") {
    if (insert) return by == "voucher_entry_insert";
    if (update) {
      return by == "voucher_change_insert" ||
             (by.empty() && one_of(column, {"void", "void_reason", "voided_by", "voided_at"}));
    }
  } else if (table == "financial_year") {
    if (update) return one_of(by, {"year_close_insert", "year_reopen_insert"});
  } else if (table == "account") {
    if (update) return by == "account_entry_insert" || (by.empty() && column == "active");
  } else if (table == "opening_balance") {
    if (update) return column == "amount_paise";
  } else if (table == "_view_in_progress") {
    return !update && one_of(by, {"year_close_insert", "year_add_insert"});
  } else if (insert && by.empty() && conflict_clause) {
    return std::find(std::begin(kEntryViews), std::end(kEntryViews), table) == std::end(kEntryViews);
  }
  // Deletes, and what is not named here, are left to the schema's triggers,
  // which refuse with the books' own messages.
  return true;
}

int authorize(void* data, int action, const char* table, const char* column, const char* schema, const char* by) {
  const auto* guard = static_cast<const WriteGuard*>(data);
  if (action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE) return SQLITE_OK;
  if (guard->rules == WriteRules::None || table == nullptr) return SQLITE_OK;
  // The rules are about the file itself. VACUUM INTO fills its copy through
  // statements of its own on the same connection, in a schema it attaches;
  // a client statement cannot attach anything.
  if (schema != nullptr && std::string_view(schema) != "main") return SQLITE_OK;
  if (std::string_view(table) == "_upgrade_ledger") return SQLITE_DENY;
  if (std::string_view(table) == "audit_log_day") {
    return by != nullptr && std::string_view(by) == "audit_log_day_count" ? SQLITE_OK : SQLITE_DENY;
  }
  if (guard->rules != WriteRules::Books) return SQLITE_OK;
  bool allowed = books_write_allowed(action, table, column != nullptr ? column : "", by != nullptr ? by : "",
                                     guard->conflict_clause);
  return allowed ? SQLITE_OK : SQLITE_DENY;
}

}  // namespace

void install_write_rules(sqlite3* db, WriteGuard* guard) { sqlite3_set_authorizer(db, authorize, guard); }

}  // namespace nivakha::db
