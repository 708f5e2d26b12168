// Financial years: closing with the next year's openings, reopening from the
// latest closed year backwards, and adding the year before the earliest.
#include "books_fixture.h"

namespace nivakha::test {
namespace {

// Every year change goes through a view; these are the statements behind close, reopen and add.
const std::string kYearClose =
    "INSERT INTO year_close (year_id, next_label, next_start, next_end, openings_json, user_id, at) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7)";
const std::string kYearReopen = "INSERT INTO year_reopen (year_id, reason, user_id, at) VALUES ($1, $2, $3, $4)";
const std::string kYearAdd =
    "INSERT INTO year_add (label, start_date, end_date, user_id, at) VALUES ($1, $2, $3, $4, $5)";

// Openings in normal-side paise, by account code.
json openings(std::initializer_list<std::pair<int, json>> amounts) {
  // Builds the list in the order given. kCarried lists codes in ascending order because the test
  // compares it with openings read back ordered by account_code.
  json out = json::array();
  for (const auto& [code, amount] : amounts) out.push_back({{"code", code}, {"amount", amount}});
  return out;
}

// The next year's openings of a year in which 100000 rupees came in and
// 60000 rupees went out through the bank, on top of 500 rupees of cash and
// general fund: the bank carries 40000 rupees and 505 rises by that surplus.
const json kCarried = openings({{101, 0}, {201, 0}, {301, 4000000}, {351, 0}, {401, 0}, {505, 4050000}, {1999, 50000}});

// Dates come from the label's first four digits: "2025-26" gives 2025-04-01 to 2026-03-31. The
// user is 1 and the time is fixed. year_id is json so a case can bind 1.0 or "1".
Step close(const json& year_id, const json& openings_json, const std::string& label = "2025-26") {
  return {kYearClose,
          {year_id, label, label.substr(0, 4) + "-04-01", std::to_string(std::stoi(label.substr(0, 4)) + 1) + "-03-31",
           openings_json.dump(), 1, "2025-04-02T09:00:00"}};
}

// Reopening is always by user 2 at a fixed time. reason is json so a case can pass nullptr.
Step reopen(const json& year_id, const json& reason) {
  return {kYearReopen, {year_id, reason, 2, "2025-05-01T11:00:00"}};
}

// As in close: "2023-24" gives 2023-04-01 to 2024-03-31, for user 1.
Step add(const std::string& label) {
  int start = std::stoi(label.substr(0, 4));
  return {kYearAdd,
          {label, std::to_string(start) + "-04-01", std::to_string(start + 1) + "-03-31", 1, "2025-06-01T12:00:00"}};
}

// Years change only through their views: 2023-24 is added as id 2; closing
// 2024-25 creates 2025-26.
const Step kYear2023 = add("2023-24");
// Closes 2024-25 (id 1) with no openings, creating 2025-26.
const Step kCloseYear1 = close(1, json::array());
// Closes 2023-24 (id 2) naming 2024-25 as the next year. The reopen cases show three years after
// kYear2023, kClose2023 and kCloseYear1, so this close adds no year.
const Step kClose2023 = close(2, json::array(), "2024-25");

// Gives 505 and 1999 openings of 50000 paise. The bank (301) takes 10000000 in and pays 6000000
// out to 201, leaving 4000000. 505 then carries 50000 + 4000000 = 4050000, matching kCarried.
void trade_a_year(Books& b) {
  b.exec("UPDATE opening_balance SET amount_paise = 50000 WHERE year_id = 1 AND account_code IN (505, 1999)");
  b.voucher(1, "receipt", "bank", 301, 101, 10000000);
  b.voucher(2, "payment", "bank", 201, 301, 6000000);
}

// Closing year 2 (2023-24) is refused because its next year, 2024-25, is already closed. The other
// cases check the sums (4000000 against 3999999), the integer type of amounts, and that every code
// names a known account.
TEST(YearClose, RefusalsLeaveNothingBehind) {
  run_cases({
      {"no such year", {}, close(9, kCarried), "year not found"},
      {"already closed", {kCloseYear1}, close(1, kCarried), "year is already closed"},
      {"next year closed", {kYear2023, kCloseYear1}, close(2, kCarried, "2024-25"), "the next year is closed"},
      {"openings that do not balance",
       {},
       close(1, openings({{301, 4000000}, {505, 3999999}})),
       "next year openings do not balance"},
      {"an opening of 150.5",
       {},
       close(1, openings({{301, 150.5}, {505, 150.5}})),
       "CHECK constraint failed: typeof(amount_paise) = 'integer'"},
      {"an unknown account", {}, close(1, openings({{301, 0}, {9999, 0}})), "FOREIGN KEY constraint failed"},
  });
}

TEST(YearClose, CreatesTheNextYearWithCarriedOpenings) {
  Books b;
  trade_a_year(b);
  long long mark = b.last_audit_id();
  Step s = close(1, kCarried);
  b.exec(s.sql, s.values);

  EXPECT_EQ(b.rows("SELECT id, label, start_date, end_date, status, closed_at, closed_by FROM financial_year "
                   "ORDER BY id"),
            json::parse(R"([
              {"id":1,"label":"2024-25","start_date":"2024-04-01","end_date":"2025-03-31","status":"closed",
               "closed_at":"2025-04-02T09:00:00","closed_by":1},
              {"id":2,"label":"2025-26","start_date":"2025-04-01","end_date":"2026-03-31","status":"open",
               "closed_at":null,"closed_by":null}])"));
  EXPECT_EQ(b.rows("SELECT account_code AS code, amount_paise AS amount FROM opening_balance WHERE year_id = 2 "
                   "ORDER BY account_code"),
            kCarried);
  json entries = b.audit_since(mark);
  // 8 = the seven openings in kCarried plus the close entry itself.
  ASSERT_EQ(entries.size(), 8u);  // one per new opening, then the close
  EXPECT_EQ(entries[0]["entity"], "opening_balance");
  EXPECT_EQ(entries.back(), json::parse(R"({"user_id":1,"action":"close","entity":"financial_year","entity_id":"1",
      "old_json":{"status":"open"},"new_json":{"status":"closed","next_year":"2025-26"}})"));
  b.expect_sound();
}

TEST(YearClose, ClosingAgainRewritesOnlyWhatDiffers) {
  Books b;
  trade_a_year(b);
  Step first = close(1, kCarried);
  b.exec(first.sql, first.values);
  b.exec(
      "INSERT INTO account (code, name_gu, name_en, acc_group, grp, normal_side) "
      "VALUES (520, 'Building fund', 'Building fund', 'funds', 'fund', 'CR')");
  b.exec("INSERT INTO opening_balance VALUES (2, 520, 0)");
  Step r = reopen(1, "late bank charge");
  b.exec(r.sql, r.values);
  // A further 1000 paise paid from the bank in the reopened year moves 301 to 3999000 and 505 to
  // 4049000.
  b.voucher(3, "payment", "bank", 201, 301, 1000);
  long long mark = b.last_audit_id();

  // 301 and 505 move, 1999 stays; 520 is not in the list and keeps its row.
  Step again =
      close(1, openings({{101, 0}, {201, 0}, {301, 3999000}, {351, 0}, {401, 0}, {505, 4049000}, {1999, 50000}}));
  b.exec(again.sql, again.values);
  json entries = b.audit_since(mark);
  // Only the two openings that changed are logged, then the close; the 1999 opening and 520 are
  // left untouched.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], json::parse(R"({"user_id":1,"action":"update","entity":"opening_balance","entity_id":"2:301",
      "old_json":{"amount_paise":4000000},"new_json":{"amount_paise":3999000}})"));
  EXPECT_EQ(entries[1]["entity_id"], "2:505");
  EXPECT_EQ(entries[2]["action"], "close");
  EXPECT_EQ(b.count("SELECT count(*) FROM financial_year"), 2);
  // Eight openings: the seven carried plus the one for 520 added by hand.
  EXPECT_EQ(b.count("SELECT count(*) FROM opening_balance WHERE year_id = 2"), 8);
  b.expect_sound();
}

// A year that does not exist meets the same message as an open one. A reason of spaces and a tab
// counts as missing.
TEST(YearReopen, RefusalsLeaveNothingBehind) {
  const std::string kLaterYear = "a later year is closed";
  // The last case reopens 2024-25, the latest closed year, and leaves 2023-24 closed.
  run_cases({
      {"an open year", {}, reopen(1, "typo"), "year is not closed"},
      {"no such year", {}, reopen(9, "typo"), "year is not closed"},
      {"an earlier year while a later one is closed",
       {kYear2023, kClose2023, kCloseYear1},
       reopen(2, "typo"),
       kLaterYear},
      {"a reason of spaces only", {kCloseYear1}, reopen(1, "   \t "), "a reason is required"},
      {"no reason", {kCloseYear1}, reopen(1, nullptr), "a reason is required"},
      {"the latest closed year",
       {kYear2023, kClose2023, kCloseYear1},
       reopen(1, "  late bank charge  "),
       "",
       "SELECT label, status, closed_at, closed_by FROM financial_year ORDER BY start_date",
       json::parse(R"([{"label":"2023-24","status":"closed","closed_at":"2025-04-02T09:00:00","closed_by":1},
                       {"label":"2024-25","status":"open","closed_at":null,"closed_by":null},
                       {"label":"2025-26","status":"open","closed_at":null,"closed_by":null}])")},
  });
}

TEST(YearReopen, YearsReopenFromTheLatestBackwardsWithTheTrimmedReason) {
  Books b;
  for (const Step& s : {kYear2023, kClose2023, kCloseYear1}) b.exec(s.sql, s.values);
  long long mark = b.last_audit_id();
  // 2023-24 (id 2) cannot reopen while the later 2024-25 is closed. Once 2024-25 is reopened, the
  // earlier reopen succeeds, even with its id bound as 2.0.
  EXPECT_EQ(b.error(reopen(2, "x").sql, reopen(2, "x").values), db_error("a later year is closed"));
  Step latest = reopen(1, " late bank charge ");
  b.exec(latest.sql, latest.values);
  Step earlier = reopen(2.0, "audit query");
  b.exec(earlier.sql, earlier.values);
  // The logged reason is trimmed: " late bank charge " is stored as "late bank charge".
  EXPECT_EQ(b.audit_since(mark), json::parse(R"([
    {"user_id":2,"action":"reopen","entity":"financial_year","entity_id":"1",
     "old_json":{"status":"closed"},"new_json":{"status":"open","reason":"late bank charge"}},
    {"user_id":2,"action":"reopen","entity":"financial_year","entity_id":"2",
     "old_json":{"status":"closed"},"new_json":{"status":"open","reason":"audit query"}}])"));
}

TEST(YearAudit, TheYearIdIsLoggedAsAnIntegerHoweverItWasBound) {
  Books b;
  // Each round closes and then reopens year 1, so the second id form starts from an open year
  // again.
  for (const json& id : {json(1.0), json("1")}) {
    long long mark = b.last_audit_id();
    Step c = close(id, json::array());
    b.exec(c.sql, c.values);
    Step r = reopen(id, "again");
    b.exec(r.sql, r.values);
    EXPECT_EQ(b.rows("SELECT entity_id, typeof(entity_id) AS t FROM audit_log WHERE id > $1 ORDER BY id", {mark}),
              json::parse(R"([{"entity_id":"1","t":"text"},{"entity_id":"1","t":"text"}])"));
  }
  // After the final reopen, closed_by is NULL again.
  EXPECT_EQ(b.rows("SELECT closed_by, typeof(closed_by) AS t FROM financial_year WHERE id = 1"),
            json::parse(R"([{"closed_by":null,"t":"null"}])"));
}

TEST(YearAdd, RefusalsLeaveNothingBehind) {
  // Only the year just before the earliest may be added: 2023-24 while the earliest is 2024-25,
  // and then 2022-23 once 2023-24 exists.
  run_cases({
      {"a label that exists", {}, add("2024-25"), "the year already exists"},
      {"a year that is not just before the earliest",
       {},
       add("2022-23"),
       "only the year just before the earliest one can be added"},
      {"2021-22 while the earliest is 2023-24",
       {kYear2023},
       add("2021-22"),
       "only the year just before the earliest one can be added"},
      {"the year after the latest",
       {},
       {kYearAdd, {"2025-26", "2025-04-01", "2026-03-31", 1, "2025-06-01T12:00:00"}},
       "only the year just before the earliest one can be added"},
  });
  // Books built with false has no year, so even adding 2024-25 finds no earliest year to precede
  // and is refused.
  Books empty(false);
  Step first = add("2024-25");
  EXPECT_EQ(empty.error(first.sql, first.values), db_error("only the year just before the earliest one can be added"));
  EXPECT_EQ(empty.count("SELECT count(*) FROM financial_year"), 0);
}

TEST(YearAdd, AddsEarlierYearsDownTo2021WithZeroOpenings) {
  Books b;
  b.exec(kYear2023.sql, kYear2023.values);
  // Year 1 gets openings that are not zero, yet each added year is expected to open with every
  // amount at zero.
  b.exec("UPDATE opening_balance SET amount_paise = 50000 WHERE year_id = 1 AND account_code IN (505, 1999)");
  for (const char* label : {"2022-23", "2021-22"}) {
    long long mark = b.last_audit_id();
    Step s = add(label);
    b.exec(s.sql, s.values);
    // count returns the query's single value, here the new year's id.
    long long id = b.count("SELECT id FROM financial_year WHERE label = $1", {label});
    EXPECT_EQ(b.rows("SELECT account_code, amount_paise FROM opening_balance WHERE year_id = $1 AND "
                     "amount_paise <> 0",
                     {id}),
              json::array());
    // One zero opening for each of the seven accounts.
    EXPECT_EQ(b.count("SELECT count(*) FROM opening_balance WHERE year_id = $1", {id}), 7);
    json entries = b.audit_since(mark);
    ASSERT_EQ(entries.size(), 8u);  // seven zero openings, then the year
    int start = std::stoi(std::string(label).substr(0, 4));
    EXPECT_EQ(entries.back(), json({{"user_id", 1},
                                    {"action", "create"},
                                    {"entity", "financial_year"},
                                    {"entity_id", std::to_string(id)},
                                    {"old_json", nullptr},
                                    {"new_json",
                                     {{"label", label},
                                      {"start", std::to_string(start) + "-04-01"},
                                      {"end", std::to_string(start + 1) + "-03-31"}}}}));
  }
  // Ordered by start date, the four years run from 2021-22 to 2024-25, all open.
  EXPECT_EQ(b.rows("SELECT label, status FROM financial_year ORDER BY start_date"),
            json::parse(R"([{"label":"2021-22","status":"open"},{"label":"2022-23","status":"open"},
                            {"label":"2023-24","status":"open"},{"label":"2024-25","status":"open"}])"));
  b.expect_sound();
}

}  // namespace
}  // namespace nivakha::test
