// Vouchers: entry of one or many through voucher_entry, editing through
// voucher_change, and the audit of cancelling and restoring.
#include "books_fixture.h"

namespace nivakha::test {
namespace {

// Lists each line with its voucher number in the order the lines were stored (by line id), so a
// batch's expectation shows the order the vouchers were sent in rather than voucher-number order.
const std::string kLines =
    "SELECT v.voucher_no, l.account_code, l.debit_paise, l.credit_paise FROM voucher_line l "
    "JOIN voucher v ON v.id = l.voucher_id ORDER BY l.id";

// Builds one insert into the voucher_change view, with the lines sent as JSON text through dump().
// The mode is a json value so a case can pass nullptr; the receipt-without-mode case expects that
// to reach the CHECK on mode IS NULL.
Step change(int id, const std::string& date, const std::string& type, const json& mode, const std::string& narration,
            const json& lines) {
  return {"INSERT INTO voucher_change (id, date, type, mode, narration, lines_json) VALUES ($1, $2, $3, $4, $5, $6)",
          {id, date, type, mode, narration, lines.dump()}};
}

// Each case gives a name, the setup steps, the statement and the expected error text. Cases with
// an empty error also give a query and the rows it must return.
TEST(VoucherEntry, WholeVouchersOrNothing) {
  // Voucher 1 of year 1, with 500 paise moving between 201 and 301, as the batch-of-three rows
  // show.
  const json kPayment = voucher_json(1, 1, "payment", "bank", two_lines(201, 301, 500));
  // Voucher 2 is off by one paise: a debit of 500 on 201 against a credit of 499 on 1999.
  const json kUnbalanced = voucher_json(1, 2, "payment", "cash", json::array({line(201, 500, 0), line(1999, 0, 499)}));
  // A transfer passes nullptr as its mode, since the table's CHECK ties type 'transfer' to a NULL
  // mode.
  const json kTransfer = voucher_json(1, 3, "transfer", nullptr, two_lines(301, 351, 900));
  // The batch with kUnbalanced in the middle fails on the balance, and the batch of 1 and 3 fails
  // when 3 is already stored, so a bad voucher anywhere refuses the whole batch. In the passing
  // batch the rows come out as 1, 3, 2, the order sent. The real-bound case sends 1.0 and 4.0 and
  // expects integer columns back.
  run_cases({
      {"one line",
       {},
       entry(json::array({voucher_json(1, 1, "payment", "cash", json::array({line(201, 5, 0)}))})),
       "a voucher needs at least two lines"},
      {"no lines",
       {},
       entry(json::array({voucher_json(1, 1, "payment", "cash", nullptr)})),
       "a voucher needs at least two lines"},
      {"500 against 499", {}, entry(json::array({kUnbalanced})), "voucher lines do not balance"},
      {"one bad voucher in a batch of three",
       {},
       entry(json::array({kPayment, kUnbalanced, kTransfer})),
       "voucher lines do not balance"},
      {"a batch whose last number is taken",
       {entry(json::array({voucher_json(1, 3, "receipt", "cash", two_lines(1999, 101, 5))}))},
       entry(json::array({kPayment, kTransfer})),
       "UNIQUE constraint failed: voucher.year_id, voucher.voucher_no"},
      {"an unknown account",
       {},
       entry(json::array({voucher_json(1, 1, "payment", "cash", two_lines(299, 1999, 5))})),
       "FOREIGN KEY constraint failed"},
      {"a missing year",
       {},
       entry(json::array({voucher_json(7, 1, "payment", "cash", two_lines(201, 1999, 5))})),
       "FOREIGN KEY constraint failed"},
      {"a transfer with a mode",
       {},
       entry(json::array({voucher_json(1, 1, "transfer", "cash", two_lines(301, 351, 5))})),
       "CHECK constraint failed: (type = 'transfer') = (mode IS NULL)"},
      {"a batch of three",
       {},
       entry(json::array({kPayment, kTransfer, voucher_json(1, 2, "receipt", "bank", two_lines(301, 101, 700))})),
       "",
       kLines,
       json::parse(R"([
         {"voucher_no":1,"account_code":201,"debit_paise":500,"credit_paise":0},
         {"voucher_no":1,"account_code":301,"debit_paise":0,"credit_paise":500},
         {"voucher_no":3,"account_code":301,"debit_paise":900,"credit_paise":0},
         {"voucher_no":3,"account_code":351,"debit_paise":0,"credit_paise":900},
         {"voucher_no":2,"account_code":301,"debit_paise":700,"credit_paise":0},
         {"voucher_no":2,"account_code":101,"debit_paise":0,"credit_paise":700}])")},
      {"numbers bound as reals",
       {},
       {"INSERT INTO voucher_entry (year_id, voucher_no, date, type, mode, narration, created_by, created_at, "
        "lines_json) VALUES ($1, $2, '2024-06-01', 'payment', 'cash', 'x', $3, '2024-06-01T10:00:00', $4)",
        {1.0, 4.0, 1.0, two_lines(201, 1999, 250).dump()}},
       "",
       "SELECT v.year_id, v.voucher_no, v.created_by, typeof(v.voucher_no) AS t, count(l.id) AS lines "
       "FROM voucher v JOIN voucher_line l ON l.voucher_id = v.id",
       json::parse(R"([{"year_id":1,"voucher_no":4,"created_by":1,"t":"integer","lines":2}])")},
      {"three balanced lines in their order",
       {},
       entry(json::array({voucher_json(1, 1, "payment", "cash",
                                       json::array({line(1999, 0, 300), line(201, 200, 0), line(401, 100, 0)}))})),
       "",
       kLines,
       json::parse(R"([
         {"voucher_no":1,"account_code":1999,"debit_paise":0,"credit_paise":300},
         {"voucher_no":1,"account_code":201,"debit_paise":200,"credit_paise":0},
         {"voucher_no":1,"account_code":401,"debit_paise":100,"credit_paise":0}])")},
  });
}

// Extra fields set on the voucher JSON are stored verbatim. The expected narration 'test' and
// created_at come from voucher_json, since this call gives neither.
TEST(VoucherEntry, StoresTheVoucherAsSentWithoutAnAuditEntry) {
  Books b;
  // The mark is taken before the entry, so audit_since sees only what the entry itself writes.
  long long mark = b.last_audit_id();
  json v = voucher_json(1, 1, "receipt", "bank", two_lines(301, 101, 12345), "2024-05-06");
  v["source_ref"] = "old-books:17";
  // import_flags is sent as a string holding JSON and is expected back as that same text, not as a
  // parsed array.
  v["import_flags"] = R"(["dateGuessed"])";
  Step s = entry(json::array({v}));
  b.exec(s.sql, s.values);
  EXPECT_EQ(b.rows("SELECT year_id, voucher_no, date, type, mode, narration, void, created_by, created_at, "
                   "source_ref, import_flags FROM voucher"),
            json::parse(R"([{"year_id":1,"voucher_no":1,"date":"2024-05-06","type":"receipt","mode":"bank",
                             "narration":"test","void":0,"created_by":1,"created_at":"2024-06-01T10:00:00",
                             "source_ref":"old-books:17","import_flags":"[\"dateGuessed\"]"}])"));
  // Entering a voucher writes no audit row; only later edits, cancels and restores are logged.
  EXPECT_EQ(b.audit_since(mark), json::array());
}

TEST(VoucherChange, RefusalsLeaveNothingBehind) {
  // The first voucher stored, with row id 1, which kVoid and the change cases address by id.
  const Step kPayment = entry(json::array({voucher_json(1, 1, "payment", "cash", two_lines(201, 1999, 500))}));
  // These three lines balance (a credit of 300 against debits of 200 and 100), so the only thing
  // refused when changing voucher 2 is its count of stored lines.
  const Step kThreeLines = entry(json::array({voucher_json(
      1, 2, "payment", "cash", json::array({line(1999, 0, 300), line(201, 200, 0), line(401, 100, 0)}))}));
  // Sets all four cancellation columns by hand, putting voucher 1 into the cancelled state before
  // the change is tried.
  const Step kVoid{
      "UPDATE voucher SET void = 1, void_reason = 'wrong amount', voided_by = 1, voided_at = "
      "'2024-06-03T10:00:00' WHERE id = 1"};
  // The cases show which refusal wins. A cancelled voucher is refused before its lines are looked
  // at. Three balanced new lines (200 + 100 against 300) are refused for their count alone. The
  // 5.5 amounts are written as raw JSON so that a non-integer reaches the typeof CHECK on
  // debit_paise.
  run_cases({
      {"no such voucher",
       {kPayment},
       change(9, "2024-06-02", "payment", "cash", "x", two_lines(201, 1999, 5)),
       "voucher not found"},
      {"a cancelled voucher",
       {kPayment, kVoid},
       change(1, "2024-06-02", "payment", "cash", "x", two_lines(201, 1999, 5)),
       "a voided voucher cannot be edited"},
      {"unbalanced lines",
       {kPayment},
       change(1, "2024-06-02", "payment", "cash", "x", json::array({line(201, 500, 0), line(1999, 0, 499)})),
       "voucher lines do not balance"},
      {"three new lines",
       {kPayment},
       change(1, "2024-06-02", "payment", "cash", "x",
              json::array({line(201, 200, 0), line(401, 100, 0), line(1999, 0, 300)})),
       "a voucher keeps its two lines"},
      {"a stored voucher of three lines",
       {kPayment, kThreeLines},
       change(2, "2024-06-02", "payment", "cash", "x", two_lines(201, 1999, 300)),
       "a voucher keeps its two lines"},
      {"a receipt without a mode",
       {kPayment},
       change(1, "2024-06-02", "receipt", nullptr, "x", two_lines(1999, 101, 5)),
       "CHECK constraint failed: (type = 'transfer') = (mode IS NULL)"},
      {"an amount of 5.5",
       {kPayment},
       change(1, "2024-06-02", "payment", "cash", "x",
              json::parse(R"([{"account":201,"debit":5.5,"credit":0},{"account":1999,"debit":0,"credit":5.5}])")),
       "CHECK constraint failed: typeof(debit_paise) = 'integer' AND debit_paise >= 0"},
  });
}

// A payment is changed into a transfer with new accounts and amounts. The line ids are expected to
// stay 1 and 2.
TEST(VoucherChange, RewritesBothLinesAndLogsBeforeAndAfter) {
  Books b;
  // Stores voucher 1 with a debit of 500 on 201 and a credit of 500 on 1999, as the old_json below
  // shows.
  b.voucher(1, "payment", "cash", 201, 1999, 500);
  long long mark = b.last_audit_id();
  Step s = change(1, "2024-06-09", "transfer", nullptr, "moved to the bank", two_lines(301, 351, 800));
  b.exec(s.sql, s.values);
  EXPECT_EQ(b.rows("SELECT voucher_no, date, type, mode, narration FROM voucher"),
            json::parse(R"([{"voucher_no":1,"date":"2024-06-09","type":"transfer","mode":null,
                             "narration":"moved to the bank"}])"));
  EXPECT_EQ(b.rows("SELECT id, account_code, debit_paise, credit_paise FROM voucher_line ORDER BY id"),
            json::parse(R"([{"id":1,"account_code":301,"debit_paise":800,"credit_paise":0},
                            {"id":2,"account_code":351,"debit_paise":0,"credit_paise":800}])"));
  // One update entry holds the whole voucher before and after, lines included, in the
  // account/debit/credit form the client sends. For the transfer the mode is null.
  EXPECT_EQ(b.audit_since(mark), json::parse(R"([
    {"user_id":1,"action":"update","entity":"voucher","entity_id":"1",
     "old_json":{"voucher_no":1,"date":"2024-06-01","type":"payment","mode":"cash","narration":"test",
                 "lines":[{"account":201,"debit":500,"credit":0},{"account":1999,"debit":0,"credit":500}]},
     "new_json":{"voucher_no":1,"date":"2024-06-09","type":"transfer","mode":null,"narration":"moved to the bank",
                 "lines":[{"account":301,"debit":800,"credit":0},{"account":351,"debit":0,"credit":800}]}}])"));
  b.expect_sound();
}

TEST(VoucherVoid, CancelAndRestoreAreLoggedWithTheReason) {
  Books b;
  // Five receipts of 100 × no paise, numbered 1 to 5; only voucher 5 is cancelled and restored.
  for (int no = 1; no <= 5; ++no) b.voucher(no, "receipt", "cash", 1999, 101, 100 * no);
  long long mark = b.last_audit_id();
  // Each statement is guarded on the current void flag. Repeating it therefore matches no row and
  // reports 0 rows affected instead of logging a second entry.
  const std::string cancel =
      "UPDATE voucher SET void = 1, void_reason = $1, voided_by = $2, voided_at = $3 WHERE id = $4 AND void = 0";
  const std::string restore =
      "UPDATE voucher SET void = 0, void_reason = NULL, voided_by = NULL, voided_at = NULL WHERE id = $1 AND void = 1";

  EXPECT_EQ(b.exec(cancel, {"entered twice", 1, "2024-07-01T10:00:00", 5})["rowsAffected"], 1);
  EXPECT_EQ(b.exec(cancel, {"entered twice", 1, "2024-07-01T10:00:00", 5})["rowsAffected"], 0);
  // A cancelled voucher keeps its number: MAX is still 5, so the next number is 6, not 5.
  EXPECT_EQ(b.count("SELECT COALESCE(MAX(voucher_no), 0) + 1 AS next FROM voucher WHERE year_id = $1", {1}), 6);
  // The session user becomes 2. The restore entry below carries user_id 2, while the cancel
  // carries 1.
  b.exec("UPDATE setting SET value = '2' WHERE key = 'session.user_id'");
  EXPECT_EQ(b.exec(restore, {5})["rowsAffected"], 1);
  EXPECT_EQ(b.exec(restore, {5})["rowsAffected"], 0);

  // The cancel's old_json holds only the number and flag. The restore's old_json also carries the
  // reason and voided_at being cleared.
  EXPECT_EQ(b.audit_since(mark), json::parse(R"([
    {"user_id":1,"action":"void","entity":"voucher","entity_id":"5",
     "old_json":{"voucher_no":5,"void":0},"new_json":{"voucher_no":5,"void":1,"void_reason":"entered twice"}},
    {"user_id":2,"action":"restore","entity":"voucher","entity_id":"5",
     "old_json":{"voucher_no":5,"void":1,"void_reason":"entered twice","voided_at":"2024-07-01T10:00:00"},
     "new_json":{"voucher_no":5,"void":0}}])"));

  // A voucher is edited only through voucher_change, never by a plain update.
  mark = b.last_audit_id();
  // A direct narration edit on voucher 4 is refused and leaves no audit entry behind.
  EXPECT_EQ(b.error("UPDATE voucher SET narration = 'x' WHERE id = 4"), db::kRefusal);
  EXPECT_EQ(b.audit_since(mark), json::array());
  b.expect_sound();
}

}  // namespace
}  // namespace nivakha::test
