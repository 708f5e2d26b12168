// Plain statements against the books' invariants: a closed year takes no
// change, the upgrade ledger is the runner's alone, voucher lines change
// only through the views that keep them balanced, and every change to
// vouchers, lines, openings, accounts, years and the profile is refused or
// leaves its audit entry. Each refused statement leaves every table as it was.
#include "books_fixture.h"

namespace nivakha::test {
namespace {

// The generic refusal text, expected wherever a statement is refused without a message of its own.
const std::string kNotAllowed = db::kRefusal;

// Voucher 1 of year 1: 15000 paise between 1999 and 101.
const Step kReceipt1 = entry(json::array({voucher_json(1, 1, "receipt", "cash", two_lines(1999, 101, 15000))}));
// Closes 2024-25 through its view, which creates 2025-26 (id 2) without
// openings.
const Step kCloseYear1{
    "INSERT INTO year_close (year_id, next_label, next_start, next_end, openings_json, user_id, at) "
    "VALUES (1, '2025-26', '2025-04-01', '2026-03-31', '[]', 1, '2025-04-02T09:00:00')"};
// The void = 0 guard makes this a cancellation of a live voucher. In a closed year it meets "year
// is closed".
const Step kVoidVoucher1{
    "UPDATE voucher SET void = 1, void_reason = 'entered twice', voided_by = 1, "
    "voided_at = '2024-07-01T10:00:00' WHERE id = 1 AND void = 0"};
// An upsert of profile row 1; on conflict only name_en changes. It gives the profile cases a row
// to try to delete or replace.
const Step kProfile{
    "INSERT INTO organisation (id, name_gu, name_en) VALUES (1, 'ગામ ટ્રસ્ટ', 'Village Trust') "
    "ON CONFLICT (id) DO UPDATE SET name_en = excluded.name_en"};

// The client's voucher statement with a conflict clause in place of its
// plain INSERT; lines of which the last breaks a CHECK that the clause
// would otherwise skip, leaving 1999 and 101 unbalanced.
Step entry_with(const std::string& head) {
  // Both sides total 105 paise (debits 100 + 5, credits 95 + 10), so the batch balances only
  // through the 201 line that carries both a debit and a credit.
  json lines = json::parse(R"([{"account":1999,"debit":100,"credit":0},{"account":101,"debit":0,"credit":95},
                               {"account":201,"debit":5,"credit":10}])");
  // Builds the normal entry step, then swaps its leading text for the given head. This relies on
  // that statement starting with exactly "INSERT INTO voucher_entry".
  Step s = entry(json::array({voucher_json(1, 1, "receipt", "cash", lines)}));
  s.sql.replace(0, std::string("INSERT INTO voucher_entry").size(), head);
  // The values become a single item: the batch as one JSON text.
  s.values = {json::array({voucher_json(1, 1, "receipt", "cash", lines)}).dump()};
  return s;
}

// Once year 1 is closed, its openings answer "year is closed" and direct writes to financial_year
// are refused. A REPLACE or a new closed year meets the year-creation rules first.
TEST(ClosedYear, TakesNoChangeFromAnyStatement) {
  // Setup for most cases: voucher 1 entered, then year 1 closed, which creates year 2.
  const std::vector<Step> closed = {kReceipt1, kCloseYear1};
  // The last case adds 401 to year 2 through account_entry, then removes it through
  // account_removal. It expects no 401 opening left in either year, including closed year 1, one
  // delete entry, and no opening_balance entries other than creates.
  run_cases({
      {"its openings deleted", closed, {"DELETE FROM opening_balance WHERE year_id = 1"}, "year is closed"},
      {"all openings deleted", closed, {"DELETE FROM opening_balance"}, "year is closed"},
      {"one opening deleted",
       closed,
       {"DELETE FROM opening_balance WHERE year_id = 1 AND account_code = 401"},
       "year is closed"},
      {"an opening replaced",
       closed,
       {"INSERT OR REPLACE INTO opening_balance (year_id, account_code, amount_paise) VALUES (1, 401, 0)"},
       "year is closed"},
      {"an opening changed", closed, {"UPDATE opening_balance SET amount_paise = 5 WHERE year_id = 1"}, "year is closed"},
      {"reopened by a plain update", closed, {"UPDATE financial_year SET status = 'open' WHERE id = 1"}, kNotAllowed},
      {"its closing undone",
       closed,
       {"UPDATE financial_year SET closed_at = NULL, closed_by = NULL WHERE id = 1"},
       kNotAllowed},
      {"reopened by an upsert",
       closed,
       {"INSERT INTO financial_year (label, start_date, end_date) VALUES ('2024-25', '2024-04-01', '2025-03-31') "
        "ON CONFLICT (label) DO UPDATE SET status = 'open'"},
       kNotAllowed},
      {"reopened by REPLACE",
       closed,
       {"INSERT OR REPLACE INTO financial_year (id, label, start_date, end_date) "
        "VALUES (1, '2024-25', '2024-04-01', '2025-03-31')"},
       "only the first year is inserted directly"},
      {"the next year closed by a plain update",
       closed,
       {"UPDATE financial_year SET status = 'closed' WHERE id = 2"},
       kNotAllowed},
      {"a year deleted", closed, {"DELETE FROM financial_year WHERE id = 2"}, "a financial year is never deleted"},
      {"a year born closed",
       {},
       {"INSERT INTO financial_year (label, start_date, end_date, status) VALUES ('2030-31', '2030-04-01', "
        "'2031-03-31', 'closed')"},
       "a year is created open"},
      {"its voucher cancelled", closed, kVoidVoucher1, "year is closed"},
      {"an unused account removed with its openings in every year",
       {kReceipt1, kCloseYear1,
        {"INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, "
         "is_new, year_id, opening_paise) VALUES (401, 'x', 'Electricity deposit', '', '', 'depositsPaid', 'DR', 0, 2, "
         "0)"}},
       {"INSERT INTO account_removal (code) VALUES (401)"},
       "",
       "SELECT (SELECT count(*) FROM opening_balance WHERE account_code = 401) AS openings, "
       "(SELECT count(*) FROM audit_log WHERE entity_id = '401' AND action = 'delete') AS deletes, "
       "(SELECT count(*) FROM audit_log WHERE entity = 'opening_balance' AND entity_id LIKE '%:401' "
       "AND action <> 'create') AS opening_entries",
       json::parse(R"([{"openings":0,"deletes":1,"opening_entries":0}])")},
  });
}

// Closing, reopening by user 2, and closing year 1 again still leaves two years. The second close
// creates no third year. The audit shows create, close, reopen, close for financial_year.
TEST(ClosedYear, OpensAndClosesOnlyThroughItsViews) {
  Books b;
  b.exec(kReceipt1.sql, kReceipt1.values);
  b.exec(kCloseYear1.sql);
  b.exec("INSERT INTO year_reopen (year_id, reason, user_id, at) VALUES (1, 'audit query', 2, '2025-05-01T11:00:00')");
  b.exec(kCloseYear1.sql);
  EXPECT_EQ(b.rows("SELECT id, status FROM financial_year ORDER BY id"),
            json::parse(R"([{"id":1,"status":"closed"},{"id":2,"status":"open"}])"));
  EXPECT_EQ(b.rows("SELECT action FROM audit_log WHERE entity = 'financial_year' ORDER BY id"),
            json::parse(R"([{"action":"create"},{"action":"close"},{"action":"reopen"},{"action":"close"}])"));
  b.expect_sound();
}

TEST(UpgradeLedger, NoClientStatementWritesIt) {
  Channel ch;
  // Deletes, updates and inserts, including a schema-qualified name, a quoted name and INSERT OR
  // REPLACE. The ledger must take none of them.
  const std::vector<std::string> writes = {
      "DELETE FROM _upgrade_ledger WHERE version = 14",
      "DELETE FROM main._upgrade_ledger",
      "UPDATE _upgrade_ledger SET success = 0 WHERE version = 1",
      "UPDATE _upgrade_ledger SET checksum = zeroblob(48)",
      "INSERT INTO _upgrade_ledger (version, description, success, checksum, execution_time) "
      "VALUES (99, 'from the future', 1, zeroblob(48), 0)",
      "INSERT OR REPLACE INTO \"_upgrade_ledger\" (version, description, success, checksum, execution_time) "
      "VALUES (1, 'core schema', 0, zeroblob(48), 0)",
  };
  // The same refusals are expected from the books file and from the system file.
  for (const char* file : {kBooks, "system"}) {
    SCOPED_TRACE(file);
    ch.open(file);
    const std::string read = "SELECT * FROM _upgrade_ledger ORDER BY version";
    // A snapshot of the ledger, compared after all the refused writes to show that nothing
    // changed.
    json before = ch.select(file, read);
    for (const std::string& sql : writes) {
      // Each write goes through both commands, so a refusal cannot depend on which command carries
      // it.
      for (const char* command : {"db_execute", "db_select"}) {
        Outcome o = ch.call(command, {{"file", file}, {"query", sql}, {"values", json::array()}});
        EXPECT_EQ(o.error, kNotAllowed) << command << ": " << sql;
      }
    }
    EXPECT_EQ(ch.select(file, read), before);
    // A backup copy is written by statements of SQLite's own, ledger included.
    std::filesystem::path copy = ch.data_folder() / "backups" / (std::string("copy-") + file + ".db");
    // The backups folder is created first so that the copy has somewhere to go.
    std::filesystem::create_directories(copy.parent_path());
    // An empty error string means the VACUUM INTO succeeded even though it copies the ledger.
    EXPECT_EQ(ch.execute_error(file, "VACUUM INTO $1", {copy.string()}), "");
    EXPECT_TRUE(std::filesystem::exists(copy));
    ch.close(file);
  }
  // The next run of the program opens both files as usual.
  Channel next(ch.data_folder(), {});
  // A new Channel over the same data folder must open both files without error after all of the
  // above.
  for (const char* file : {kBooks, "system"}) EXPECT_EQ(next.call("db_open", {{"file", file}}).error, "") << file;
}

TEST(VoucherLines, ChangeOnlyThroughTheViewsThatKeepThemBalanced) {
  const std::vector<Step> one = {kReceipt1};
  // Direct writes to voucher_line are refused. Any conflict clause on a view is also refused, even
  // after quoting, a main. prefix or a leading WITH. The change-with-OR-IGNORE lines balance at
  // 15005 each side, yet every line carries both a debit and a credit. The plain entry still
  // passes with an off total of 0.
  run_cases({
      {"a debit raised", one, {"UPDATE voucher_line SET debit_paise = 20000 WHERE id = 1"}, kNotAllowed},
      {"a line moved to another account", one, {"UPDATE voucher_line SET account_code = 201 WHERE id = 1"}, kNotAllowed},
      {"a line added",
       one,
       {"INSERT INTO voucher_line (voucher_id, account_code, debit_paise, credit_paise) VALUES (1, 201, 100, 0)"},
       kNotAllowed},
      {"a line replaced",
       one,
       {"INSERT OR REPLACE INTO voucher_line (id, voucher_id, account_code, debit_paise, credit_paise) "
        "VALUES (1, 1, 1999, 1, 0)"},
       kNotAllowed},
      {"entry with OR IGNORE", {}, entry_with("INSERT OR IGNORE INTO voucher_entry"), kNotAllowed},
      {"entry with REPLACE", {}, entry_with("REPLACE INTO voucher_entry"), kNotAllowed},
      {"entry with OR FAIL into a quoted name", {}, entry_with("INSERT OR FAIL INTO \"voucher_entry\""), kNotAllowed},
      {"entry with OR ROLLBACK after a WITH",
       {},
       entry_with("WITH x AS (SELECT 1) INSERT OR ROLLBACK INTO main.voucher_entry"),
       kNotAllowed},
      {"change with OR IGNORE",
       one,
       {"INSERT OR IGNORE INTO voucher_change (id, date, type, mode, narration, lines_json) "
        "VALUES (1, '2024-06-02', 'receipt', 'cash', '', $1)",
        {json::parse(R"([{"account":1999,"debit":15000,"credit":5},{"account":101,"debit":5,"credit":15000}])").dump()}},
       kNotAllowed},
      {"account entry with OR REPLACE",
       {},
       {"INSERT OR REPLACE INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, "
        "normal_side, is_new, year_id, opening_paise) VALUES (601, 'x', 'x', '', '', 'funds', 'CR', 1, 1, 0)"},
       kNotAllowed},
      {"year close with OR ABORT",
       {},
       {"INSERT OR ABORT INTO year_close (year_id, next_label, next_start, next_end, openings_json, user_id, at) "
        "VALUES (1, '2025-26', '2025-04-01', '2026-03-31', '[]', 1, '2025-04-02T09:00:00')"},
       kNotAllowed},
      {"the plain entry still stores a voucher whose lines balance",
       {},
       kReceipt1,
       "",
       "SELECT sum(debit_paise) - sum(credit_paise) AS off FROM voucher_line",
       json::parse(R"([{"off":0}])")},
  });
  // A write sent through db_select meets the same rules.
  Books b;
  b.exec(kReceipt1.sql, kReceipt1.values);
  // The RETURNING clause makes the update hand back rows like a query, yet it is refused as a
  // write.
  Outcome o = b.ch.call("db_select", {{"file", kBooks},
                                      {"query", "UPDATE voucher_line SET debit_paise = 1 WHERE id = 1 RETURNING id"},
                                      {"values", json::array()}});
  EXPECT_EQ(o.error, kNotAllowed);
}

// Every plain statement against a logged table either has its own refusal message or is refused
// outright. kCancellation covers both rewriting a cancelled voucher's reason and setting voided_by
// and voided_at on a live voucher without setting void. The _view_in_progress marker cannot be
// written directly either.
TEST(AuditTrail, EveryChangeIsRefusedOrLeavesItsEntry) {
  const std::vector<Step> one = {kReceipt1};
  const std::vector<Step> voided = {kReceipt1, kVoidVoucher1};
  // Shared by the two cancellation cases, which change cancellation columns without cancelling or
  // restoring.
  const char* kCancellation = "a cancellation changes only when the voucher is cancelled or restored";
  run_cases({
      {"the profile deleted", {kProfile}, {"DELETE FROM organisation"}, "the organisation profile is never deleted"},
      {"the profile replaced whole",
       {kProfile},
       {"INSERT OR REPLACE INTO organisation (id, name_gu, name_en) VALUES (1, 'x', 'y')"},
       "the organisation profile is never deleted"},
      {"a voucher's narration edited", one, {"UPDATE voucher SET narration = 'changed' WHERE id = 1"}, kNotAllowed},
      {"a voucher's date moved", one, {"UPDATE voucher SET date = '2024-06-02' WHERE id = 1"}, kNotAllowed},
      {"a voucher renumbered", one, {"UPDATE voucher SET voucher_no = 7 WHERE id = 1"}, kNotAllowed},
      {"a voucher moved to another year", one, {"UPDATE voucher SET year_id = 2 WHERE id = 1"}, kNotAllowed},
      {"a voucher inserted without lines",
       {},
       {"INSERT INTO voucher (year_id, voucher_no, date, type, mode, created_at) "
        "VALUES (1, 1, '2024-06-01', 'receipt', 'cash', '2024-06-01T10:00:00')"},
       kNotAllowed},
      {"a cancelled voucher's reason rewritten",
       voided,
       {"UPDATE voucher SET void_reason = 'another reason' WHERE id = 1"},
       kCancellation},
      {"a live voucher marked as cancelled by someone",
       one,
       {"UPDATE voucher SET voided_by = 2, voided_at = '2024-07-01T10:00:00' WHERE id = 1"},
       kCancellation},
      {"an account renamed", {}, {"UPDATE account SET name_en = 'Gifts' WHERE code = 101"}, kNotAllowed},
      {"an account's legacy type changed", {}, {"UPDATE account SET grp = 'asset' WHERE code = 401"}, kNotAllowed},
      {"an account's side changed", {}, {"UPDATE account SET normal_side = 'CR' WHERE code = 401"}, kNotAllowed},
      {"an opening moved to another account",
       {},
       {"UPDATE opening_balance SET account_code = 351 WHERE year_id = 1 AND account_code = 401"},
       kNotAllowed},
      {"an open year's opening deleted",
       {},
       {"DELETE FROM opening_balance WHERE year_id = 1 AND account_code = 401"},
       "an opening is removed only with its account"},
      {"an open year's opening replaced",
       {},
       {"REPLACE INTO opening_balance (year_id, account_code, amount_paise) VALUES (1, 401, 7)"},
       "an opening is removed only with its account"},
      {"a second year inserted plainly",
       {},
       {"INSERT INTO financial_year (label, start_date, end_date) VALUES ('2025-26', '2025-04-01', '2026-03-31')"},
       "only the first year is inserted directly"},
      {"a year relabelled", {}, {"UPDATE financial_year SET label = '2024-2025' WHERE id = 1"}, kNotAllowed},
      {"a year's dates moved", {}, {"UPDATE financial_year SET end_date = '2025-06-30' WHERE id = 1"}, kNotAllowed},
      {"the marker of the year views written",
       {},
       {"INSERT INTO _view_in_progress (name) VALUES ('year_add')"},
       kNotAllowed},
  });
}

TEST(AuditTrail, PlainStatementsTheClientSendsLeaveTheirEntries) {
  // The first year of a new books file is logged like an earlier year added
  // through year_add.
  Books fresh(false);
  // The user named by session.user_id; the create entry carries this id, 3.
  fresh.exec(
      "INSERT INTO user_mirror (id, name, login, role, active, lang) VALUES (3, 'Chetan', 'chetan', 'admin', 1, 'en')");
  fresh.exec("INSERT INTO setting (key, value) VALUES ('session.user_id', '3')");
  fresh.exec("INSERT INTO financial_year (label, start_date, end_date) VALUES ($1, $2, $3)",
             {"2025-26", "2025-04-01", "2026-03-31"});
  // Reading from mark 0 returns every entry in the file. The first year's create is the only one,
  // in the same form year_add writes.
  EXPECT_EQ(fresh.audit_since(0), json::parse(R"([{"user_id":3,"action":"create","entity":"financial_year",
      "entity_id":"1","old_json":null,"new_json":{"label":"2025-26","start":"2025-04-01","end":"2026-03-31"}}])"));

  // A plain delete of an unused account is its removal: the same rules, one
  // delete entry, its openings gone with it.
  Books b;
  long long mark = b.last_audit_id();
  // A plain delete of an unused account counts as its removal. It is expected to write one delete
  // entry and take 401's openings with it.
  b.exec("DELETE FROM account WHERE code = 401");
  json entries = b.audit_since(mark);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["action"], "delete");
  EXPECT_EQ(entries[0]["entity_id"], "401");
  EXPECT_EQ(b.count("SELECT count(*) FROM opening_balance WHERE account_code = 401"), 0);
  // Account 505 is refused with the system-account message instead of being removed.
  EXPECT_EQ(b.error("DELETE FROM account WHERE code = 505"), db_error("a system account cannot be deleted"));
  b.expect_sound();
}

}  // namespace
}  // namespace nivakha::test
