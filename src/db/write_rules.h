// What a client statement may write, beyond what the schema's own triggers
// refuse. Checked by SQLite's authorizer on every pooled connection while a
// statement is prepared: SQLite names each table (and, for an update, each
// column) the statement could write, and the trigger that would write it, or
// none when the statement itself does. So no wording of a statement gets
// round these rules, and a trigger of the schema keeps the rights its work
// needs. The upgrade runner's own connection carries none of them.
//
// Common (every file): nothing writes the upgrade ledger; only the upgrade
// runner does. The audit log's day counts (audit_log_day) are written only by
// the log's insert trigger, which keeps them equal to the log.
// Books, besides:
// - voucher lines are written only by voucher_entry and voucher_change, which
//   keep them balanced; vouchers are inserted only by voucher_entry and
//   changed only by voucher_change, except that a statement may cancel and
//   restore them (void, void_reason, voided_by, voided_at; audited);
// - a year's row changes only through year_close and year_reopen;
// - a statement may change an account only by its active flag (audited),
//   and an opening only by its amount (audited);
// - the table the year views mark their work in is theirs alone;
// - a statement with a conflict clause (INSERT OR IGNORE, REPLACE, ...) may
//   not insert into a view: the clause would hold for every statement of the
//   view's trigger and switch off the checks inside it.
#pragma once

#include <sqlite3.h>

namespace nivakha::db {

enum class WriteRules {
  None,    // a test that plays an older program, which had no such rules
  Common,  // system.db and the staged preview
  Books,   // an organisation's books file
};

struct WriteGuard {
  WriteRules rules = WriteRules::None;
  // Set for each statement before it is prepared or run (SQLite prepares a
  // statement again after a schema change): whether its text carries a
  // conflict clause.
  bool conflict_clause = false;
};

// Installs the guard's rules on a connection; the guard must outlive it.
void install_write_rules(sqlite3* db, WriteGuard* guard);

}  // namespace nivakha::db
