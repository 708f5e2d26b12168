// The rules every books file holds by itself (CHECKs, no-delete and
// append-only guards, closed years), each tried through the channel.
#include "books_fixture.h"

namespace nivakha::test {
namespace {

// Cases that expect kNotAllowed compare against db::kRefusal exactly as it is, because db_error
// passes the host's refusal through unchanged, while every rule message gets the "error returned
// from database: " prefix.
const std::string kNotAllowed = db::kRefusal;

// Closes 2024-25 through its view, which creates 2025-26 (id 2).
const Step kCloseYear1{
    "INSERT INTO year_close (year_id, next_label, next_start, next_end, openings_json, user_id, at) "
    "VALUES (1, '2025-26', '2025-04-01', '2026-03-31', '[]', 1, '2025-04-02T09:00:00')"};
// Voucher 1 of year 1: a cash receipt of 15000 paise that debits 1999 (cash in hand) and credits
// 101 (donations). Cases that later name voucher id 1, or line ids 1 and 2, put it first in their
// setup on a fresh file.
const Step kReceipt1 = entry(json::array({voucher_json(1, 1, "receipt", "cash", two_lines(1999, 101, 15000))}));
// Year 2 exists only after kCloseYear1, so every setup lists the close before this step, and its
// date 2025-05-01 falls inside 2025-26. It reuses voucher number 1, which the numbering case needs
// to show that numbers are unique per year. Without kReceipt1 before it, it becomes voucher id 1,
// as the "move a voucher into the closed year" case expects.
const Step kReceipt2InYear2 =
    entry(json::array({voucher_json(2, 1, "receipt", "cash", two_lines(1999, 101, 2500), "2025-05-01")}));
// The reason is non-empty, so the void-reason CHECK passes. On an open year the update succeeds.
// After kCloseYear1 the same step is expected to fail with "year is closed".
const Step kVoidVoucher1{
    "UPDATE voucher SET void = 1, void_reason = 'entered twice', voided_by = 1, "
    "voided_at = '2024-07-01T10:00:00' WHERE id = 1"};

// Voucher 1's two lines rewritten through voucher_change.
Step change_lines(const json& lines) {
  // Date, type, mode and narration repeat kReceipt1's, so only lines_json differs and any failure
  // comes from the line CHECKs, not from the type/mode rule.
  return {"INSERT INTO voucher_change (id, date, type, mode, narration, lines_json) "
          "VALUES (1, '2024-06-01', 'receipt', 'cash', 'test', $1)",
          {lines.dump()}};
}

const std::string kOpening301 =
    "SELECT amount_paise AS v, typeof(amount_paise) AS t FROM opening_balance WHERE year_id = 1 AND account_code = 301";
// The seed gave account 301 a zero opening in year 1, so this update matches exactly one row and
// only the bound amount decides whether the CHECK passes.
const std::string kSetOpening301 =
    "UPDATE opening_balance SET amount_paise = $1 WHERE year_id = 1 AND account_code = 301";
// The 150.0 line case expects this row to read back as integer 150 after change_lines rewrites
// voucher 1.
const std::string kLine1 = "SELECT debit_paise AS v, typeof(debit_paise) AS t FROM voucher_line WHERE id = 1";
// The CHECK expression appears in the error text verbatim, so it must match the schema character
// for character. When both debit and credit are bad, as in "line abc", the cases expect the debit
// check's message.
const std::string kDebitCheck = "typeof(debit_paise) = 'integer' AND debit_paise >= 0";
// Only the negative-credit case reaches this message: its debit of 0 passes the debit check, and
// its credit of -5 does not.
const std::string kCreditCheck = "typeof(credit_paise) = 'integer' AND credit_paise >= 0";

// Only whole paise are kept. For example, 150.5 or "abc" is refused, while 150.0 and the text
// "150" are both stored as integer 150. A negative opening such as -150 is kept, but a negative
// line amount is refused.
TEST(AmountRules, OnlyWholePaiseAreStoredAndAlwaysAsIntegers) {
  // Each case runs on its own freshly seeded Books, so vouchers from one case never reach another.
  // A refused statement is also checked against a snapshot of every table.
  run_cases({
      {"opening 150.5", {}, {kSetOpening301, {150.5}}, "CHECK constraint failed: typeof(amount_paise) = 'integer'"},
      {"opening abc", {}, {kSetOpening301, {"abc"}}, "CHECK constraint failed: typeof(amount_paise) = 'integer'"},
      {"opening 150.0", {}, {kSetOpening301, {150.0}}, "", kOpening301, json::parse(R"([{"v":150,"t":"integer"}])")},
      {"opening text 150", {}, {kSetOpening301, {"150"}}, "", kOpening301, json::parse(R"([{"v":150,"t":"integer"}])")},
      {"opening negative", {}, {kSetOpening301, {-150}}, "", kOpening301, json::parse(R"([{"v":-150,"t":"integer"}])")},
      {"line 150.5",
       {kReceipt1},
       change_lines(json::parse(R"([{"account":1999,"debit":150.5,"credit":0},{"account":101,"debit":0,"credit":150.5}])")),
       "CHECK constraint failed: " + kDebitCheck},
      {"line abc",
       {kReceipt1},
       change_lines(json::parse(R"([{"account":1999,"debit":"abc","credit":0},{"account":101,"debit":0,"credit":"abc"}])")),
       "CHECK constraint failed: " + kDebitCheck},
      {"line negative",
       {kReceipt1},
       change_lines(json::array({line(1999, -1, 0), line(101, 0, -1)})),
       "CHECK constraint failed: " + kDebitCheck},
      {"line of 150.5 through the view",
       {},
       {kVoucherEntry,
        {json::array({voucher_json(1, 1, "receipt", "cash", json::parse(R"([{"account":1999,"debit":150.5,"credit":0},
                                                   {"account":101,"debit":0,"credit":150.5}])"))})
             .dump()}},
       "CHECK constraint failed: " + kDebitCheck},
      {"line amounts as 150.0 and text through the view",
       {},
       {kVoucherEntry,
        {json::array({voucher_json(1, 1, "receipt", "cash", json::parse(R"([{"account":1999,"debit":150.0,"credit":0},
                                                   {"account":101,"debit":0,"credit":"150"}])"))})
             .dump()}},
       "",
       "SELECT debit_paise, credit_paise, typeof(debit_paise) AS td, typeof(credit_paise) AS tc "
       "FROM voucher_line ORDER BY id",
       json::parse(R"([{"debit_paise":150,"credit_paise":0,"td":"integer","tc":"integer"},
                       {"debit_paise":0,"credit_paise":150,"td":"integer","tc":"integer"}])")},
      {"line bound as 150.0",
       {kReceipt1},
       change_lines(json::parse(R"([{"account":1999,"debit":150.0,"credit":0},{"account":101,"debit":0,"credit":150.0}])")),
       "",
       kLine1,
       json::parse(R"([{"v":150,"t":"integer"}])")},
      {"line with a debit and a credit",
       {kReceipt1},
       change_lines(json::array({line(1999, 5, 5), line(101, 0, 0)})),
       "CHECK constraint failed: debit_paise = 0 OR credit_paise = 0"},
      {"line with a negative credit",
       {kReceipt1},
       change_lines(json::array({line(1999, 0, -5), line(101, 0, 5)})),
       "CHECK constraint failed: " + kCreditCheck},
  });
}

// A voucher of year 1 through voucher_entry.
Step voucher_of(int no, const std::string& type, const json& mode) {
  // The body is fixed at 100 paise, debit 1999 and credit 101, so only the number, type and mode
  // vary between cases and the line CHECKs never interfere.
  return entry(json::array({voucher_json(1, no, type, mode, two_lines(1999, 101, 100))}));
}
// A voucher has a mode exactly when it is not a transfer. This single expression refuses a
// transfer with a mode as well as a receipt or payment without one.
const std::string kTypeModeCheck = "CHECK constraint failed: (type = 'transfer') = (mode IS NULL)";
// A voided voucher needs a reason: a NULL reason and an empty reason both fail this expression, as
// the two cases below show.
const std::string kVoidCheck = "CHECK constraint failed: void = 0 OR (void_reason IS NOT NULL AND void_reason <> '')";

// Covers the allowed type and mode values, their pairing, the rule that voucher numbers are
// positive and unique per year, and the reason required to void.
TEST(VoucherRules, TypeModeVoidReasonAndNumbering) {
  // The cases compare rows in id order, so vouchers from two years appear in the order the setup
  // created them.
  const std::string kVouchers = "SELECT year_id, voucher_no, type, mode FROM voucher ORDER BY id";
  // The last case uses "SELECT 1" as a statement that changes nothing, so its check sees the setup
  // alone: MAX(voucher_no) is 1 even though voucher 1 is void, giving a next number of 2.
  run_cases({
      {"transfer with a mode", {}, voucher_of(1, "transfer", "cash"), kTypeModeCheck},
      {"receipt without a mode", {}, voucher_of(1, "receipt", nullptr), kTypeModeCheck},
      {"payment without a mode", {}, voucher_of(1, "payment", nullptr), kTypeModeCheck},
      {"unknown mode",
       {},
       voucher_of(1, "payment", "cheque"),
       "CHECK constraint failed: mode IN ('cash', 'bank')"},
      {"unknown type",
       {},
       voucher_of(1, "journal", nullptr),
       "CHECK constraint failed: type IN ('receipt', 'payment', 'transfer')"},
      {"transfer without a mode",
       {},
       voucher_of(1, "transfer", nullptr),
       "",
       kVouchers,
       json::parse(R"([{"year_id":1,"voucher_no":1,"type":"transfer","mode":null}])")},
      {"payment by bank",
       {},
       voucher_of(1, "payment", "bank"),
       "",
       kVouchers,
       json::parse(R"([{"year_id":1,"voucher_no":1,"type":"payment","mode":"bank"}])")},
      {"receipt turned into a transfer keeps no mode",
       {kReceipt1},
       {"INSERT INTO voucher_change (id, date, type, mode, narration, lines_json) "
        "VALUES (1, '2024-06-01', 'transfer', 'cash', '', $1)",
        {two_lines(1999, 101, 15000).dump()}},
       kTypeModeCheck},
      {"number zero", {}, voucher_of(0, "payment", "bank"), "CHECK constraint failed: voucher_no > 0"},
      {"same number in the same year",
       {kReceipt1},
       voucher_of(1, "payment", "bank"),
       "UNIQUE constraint failed: voucher.year_id, voucher.voucher_no"},
      {"same number in another year",
       {kReceipt1, kCloseYear1},
       kReceipt2InYear2,
       "",
       kVouchers,
       json::parse(R"([{"year_id":1,"voucher_no":1,"type":"receipt","mode":"cash"},
                       {"year_id":2,"voucher_no":1,"type":"receipt","mode":"cash"}])")},
      {"void without a reason", {kReceipt1}, {"UPDATE voucher SET void = 1 WHERE id = 1"}, kVoidCheck},
      {"void with an empty reason",
       {kReceipt1},
       {"UPDATE voucher SET void = 1, void_reason = '' WHERE id = 1"},
       kVoidCheck},
      {"void with a reason",
       {kReceipt1},
       kVoidVoucher1,
       "",
       "SELECT void, void_reason FROM voucher",
       json::parse(R"([{"void":1,"void_reason":"entered twice"}])")},
      {"next number counts cancelled vouchers",
       {kReceipt1, kVoidVoucher1},
       {"SELECT 1"},
       "",
       "SELECT COALESCE(MAX(voucher_no), 0) + 1 AS next FROM voucher WHERE year_id = 1",
       json::parse(R"([{"next":2}])")},
  });
}

// History tables refuse deletes, and every REPLACE that would silently delete a conflicting row is
// refused too.
TEST(HistoryRules, NothingWithHistoryIsDeletedOrReplaced) {
  // These texts are the schema guards' own messages; run_cases compares them after db_error adds
  // its prefix.
  const std::string kNoVoucherDelete = "vouchers are never deleted; void them instead";
  // Refused whether or not the line's voucher is void.
  const std::string kNoLineDelete = "voucher lines are never deleted";
  // Both UPDATE and DELETE on audit_log are expected to fail with this message.
  const std::string kAppendOnly = "the audit log is append-only";
  // "replace through voucher_entry" drops the six letters "INSERT" from kReceipt1's SQL and
  // prefixes "INSERT OR REPLACE", giving "INSERT OR REPLACE INTO voucher_entry ..." with the same
  // bound values. REPLACE on voucher and voucher_line meets the host's refusal, while REPLACE on
  // audit_log and user meets those tables' own guard messages.
  run_cases({
      {"delete a voucher", {kReceipt1}, {"DELETE FROM voucher WHERE id = 1"}, kNoVoucherDelete},
      {"delete a cancelled voucher", {kReceipt1, kVoidVoucher1}, {"DELETE FROM voucher"}, kNoVoucherDelete},
      {"delete a line", {kReceipt1}, {"DELETE FROM voucher_line WHERE id = 2"}, kNoLineDelete},
      {"delete an audit entry", {}, {"DELETE FROM audit_log WHERE id = 1"}, kAppendOnly},
      {"change an audit entry", {}, {"UPDATE audit_log SET action = 'x' WHERE id = 1"}, kAppendOnly},
      {"delete a user", {}, {"DELETE FROM user WHERE id = 2"}, "users are deactivated, not deleted"},
      {"replace a voucher by id",
       {kReceipt1},
       {"INSERT OR REPLACE INTO voucher (id, year_id, voucher_no, date, type, mode, created_at) "
        "VALUES (1, 1, 1, '2024-06-02', 'payment', 'cash', '2024-06-02T10:00:00')"},
       kNotAllowed},
      {"replace a voucher by its number",
       {kReceipt1},
       {"REPLACE INTO voucher (year_id, voucher_no, date, type, mode, created_at) "
        "VALUES (1, 1, '2024-06-02', 'payment', 'cash', '2024-06-02T10:00:00')"},
       kNotAllowed},
      {"replace through voucher_entry",
       {kReceipt1},
       {"INSERT OR REPLACE" + kReceipt1.sql.substr(6), kReceipt1.values},
       kNotAllowed},
      {"renumber a voucher over another",
       {kReceipt1, entry(json::array({voucher_json(1, 2, "receipt", "cash", two_lines(1999, 101, 100))}))},
       {"UPDATE OR REPLACE voucher SET voucher_no = 1 WHERE id = 2"},
       kNotAllowed},
      {"replace a line",
       {kReceipt1},
       {"INSERT OR REPLACE INTO voucher_line (id, voucher_id, account_code, debit_paise, credit_paise) "
        "VALUES (1, 1, 1999, 9999, 0)"},
       kNotAllowed},
      {"replace an audit entry",
       {},
       {"INSERT OR REPLACE INTO audit_log (id, at, action, entity) VALUES (1, '2024-01-01T00:00:00', 'x', 'y')"},
       kAppendOnly},
      {"replace a user",
       {},
       {"REPLACE INTO user (id, name, login, role, pin_hash, created_at) "
        "VALUES (2, 'B', 'b', 'admin', '!', '2024-01-01T00:00:00')"},
       "users are deactivated, not deleted"},
  });
}

// After kCloseYear1, writes that touch year 1 fail. Some are expected to fail with the schema's
// "year is closed" message and others with the host's refusal, case by case.
TEST(ClosedYearRules, AClosedYearIsReadOnly) {
  // The schema's message for writes into a closed year; the cases that expect kNotAllowed instead
  // get the host's refusal.
  const std::string kClosed = "year is closed";
  // Account 202 is created without an opening (year_id and opening_paise NULL) before the close.
  // "add an opening" can then insert a new (1, 202) row instead of hitting a seeded one, since the
  // seed gave every seeded code a year-1 opening.
  const Step kAccount202{
      "INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, "
      "is_new, year_id, opening_paise) VALUES (202, 'Rent', 'Rent', '', '', 'expense', 'DR', 1, NULL, NULL)"};
  // Only account 301's openings are read, so the last case shows year 1 keeping its seeded 0 while
  // year 2 takes 700.
  const std::string kOpenings =
      "SELECT year_id, account_code, amount_paise FROM opening_balance "
      "WHERE account_code = 301 ORDER BY year_id";
  // Saving account 301 with opening 500 differs from the closed year's stored 0 and is refused.
  // Saving it with 0 leaves year 1 untouched, so the name change to "BoB" goes through.
  run_cases({
      {"new voucher", {kCloseYear1}, kReceipt1, kClosed},
      {"edit a voucher", {kReceipt1, kCloseYear1}, {"UPDATE voucher SET narration = 'x' WHERE id = 1"}, kNotAllowed},
      {"cancel a voucher", {kReceipt1, kCloseYear1}, kVoidVoucher1, kClosed},
      {"restore a voucher",
       {kReceipt1, kVoidVoucher1, kCloseYear1},
       {"UPDATE voucher SET void = 0, void_reason = NULL, voided_by = NULL, voided_at = NULL WHERE id = 1"},
       kClosed},
      {"change a voucher through the view",
       {kReceipt1, kCloseYear1},
       {"INSERT INTO voucher_change (id, date, type, mode, narration, lines_json) VALUES (1, '2024-06-02', "
        "'receipt', 'cash', 'x', $1)",
        {two_lines(1999, 101, 100).dump()}},
       kClosed},
      {"change a line",
       {kReceipt1, kCloseYear1},
       {"UPDATE voucher_line SET account_code = 301 WHERE id = 1"},
       kNotAllowed},
      {"add a line",
       {kReceipt1, kCloseYear1},
       {"INSERT INTO voucher_line (voucher_id, account_code, debit_paise, credit_paise) VALUES (1, 201, 0, 0)"},
       kNotAllowed},
      {"move a voucher into the closed year",
       {kCloseYear1, kReceipt2InYear2},
       {"UPDATE voucher SET year_id = 1 WHERE id = 1"},
       kNotAllowed},
      {"move a voucher out of the closed year",
       {kReceipt1, kCloseYear1},
       {"UPDATE voucher SET year_id = 2 WHERE id = 1"},
       kNotAllowed},
      {"move a line into a voucher of the closed year",
       {kReceipt1, kCloseYear1, kReceipt2InYear2},
       {"UPDATE voucher_line SET voucher_id = 1 WHERE id = 3"},
       kNotAllowed},
      {"change an opening", {kCloseYear1}, {kSetOpening301, {100}}, kClosed},
      {"delete an opening", {kCloseYear1}, {"DELETE FROM opening_balance WHERE year_id = 1"}, kClosed},
      {"move an opening into the closed year",
       {kCloseYear1, {"INSERT INTO opening_balance VALUES (2, 301, 5)"}},
       {"UPDATE opening_balance SET year_id = 1 WHERE year_id = 2"},
       kNotAllowed},
      {"add an opening", {kAccount202, kCloseYear1}, {"INSERT INTO opening_balance VALUES (1, 202, 0)"}, kClosed},
      {"write openings in bulk",
       {kCloseYear1},
       {"INSERT INTO opening_balance (year_id, account_code, amount_paise) SELECT 1, json_extract(value, '$.code'), "
        "json_extract(value, '$.amount') FROM json_each($1) WHERE true ON CONFLICT (year_id, account_code) "
        "DO UPDATE SET amount_paise = excluded.amount_paise",
        {R"([{"code":301,"amount":700}])"}},
       kClosed},
      {"save an account with a changed opening",
       {kCloseYear1},
       {"INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, "
        "is_new, year_id, opening_paise) VALUES (301, 'BoB', 'BoB', '', '', 'bank', 'DR', 0, 1, 500)"},
       kClosed},
      {"save an account with its opening unchanged",
       {kCloseYear1},
       {"INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, "
        "is_new, year_id, opening_paise) VALUES (301, 'BoB', 'BoB', '', '', 'bank', 'DR', 0, 1, 0)"},
       "",
       "SELECT name_en FROM account WHERE code = 301",
       json::parse(R"([{"name_en":"BoB"}])")},
      {"an open year beside a closed one takes vouchers and openings",
       {kCloseYear1, kReceipt2InYear2},
       {"INSERT INTO opening_balance VALUES (2, 301, 700)"},
       "",
       kOpenings,
       json::parse(R"([{"year_id":1,"account_code":301,"amount_paise":0},
                       {"year_id":2,"account_code":301,"amount_paise":700}])")},
  });
}

// Covers positive account codes that no statement may change, the single organisation row, and the
// short-name and English-name checks.
TEST(AccountAndOrganisationRules, CodesAndProfileChecks) {
  // Only id and short_name are bound, so each case varies just those two and reuses the same
  // names.
  const std::string kOrg =
      "INSERT INTO organisation (id, name_gu, name_en, short_name) VALUES ($1, 'ગામ ટ્રસ્ટ', 'Village Trust', $2)";
  // GLOB '*[^A-Za-z0-9]*' matches any string holding a character that is not an ASCII letter or
  // digit. So "VT-1" and "V T" fail, "ABCDEFGHIJKLMNOP" fails on its 16 characters, and
  // "ABCDEFGHIJKLMN5" at 15 characters passes.
  const std::string kShortNameCheck =
      "CHECK constraint failed: length(short_name) <= 15 AND short_name NOT GLOB '*[^A-Za-z0-9]*'";
  // id 1 is the only value the id = 1 CHECK allows, so the second-organisation case inserts id 2
  // after this row.
  const Step kOrg1{kOrg, {1, "VT"}};
  // The empty short name passes both parts of the check, since its length is 0 and it holds no
  // character for GLOB to match. Its check row also shows sign_en reading 'SECRETARY-MANAGER' even
  // though the insert never sets it.
  run_cases({
      // A statement changes an account only by its active flag; account_entry never changes a code.
      {"same code again", {}, {"UPDATE account SET code = 301, active = 1 WHERE code = 301"}, kNotAllowed},
      {"changed code", {}, {"UPDATE account SET code = 302 WHERE code = 301"}, kNotAllowed},
      {"code zero",
       {},
       {"INSERT INTO account (code, name_gu, name_en, grp, normal_side) VALUES (0, 'x', 'x', 'asset', 'DR')"},
       "CHECK constraint failed: code > 0"},
      {"second organisation", {kOrg1}, {kOrg, {2, "VT"}}, "CHECK constraint failed: id = 1"},
      {"short name with a hyphen", {}, {kOrg, {1, "VT-1"}}, kShortNameCheck},
      {"short name of 16", {}, {kOrg, {1, "ABCDEFGHIJKLMNOP"}}, kShortNameCheck},
      {"short name with a space", {}, {kOrg, {1, "V T"}}, kShortNameCheck},
      {"short name of 15",
       {},
       {kOrg, {1, "ABCDEFGHIJKLMN5"}},
       "",
       "SELECT short_name FROM organisation",
       json::parse(R"([{"short_name":"ABCDEFGHIJKLMN5"}])")},
      {"empty short name",
       {},
       {kOrg, {1, ""}},
       "",
       "SELECT short_name, sign_en FROM organisation",
       json::parse(R"([{"short_name":"","sign_en":"SECRETARY-MANAGER"}])")},
      {"empty English name",
       {kOrg1},
       {"UPDATE organisation SET name_en = '' WHERE id = 1"},
       "CHECK constraint failed: name_en <> ''"},
  });
}

}  // namespace
}  // namespace nivakha::test
