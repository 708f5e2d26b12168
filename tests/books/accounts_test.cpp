// Accounts: saving through account_entry with its opening, the account and
// opening audit, the fourteen groups with their legacy columns, removal.
#include "books_fixture.h"

namespace nivakha::test {
namespace {

// Accounts are saved by inserting into account_entry with ten positional values. As the tests
// show, is_new 1 creates the account and fails on a taken code, while is_new 0 updates it and
// fails on a missing one. A year and an opening, when both are given, set that year's opening
// balance.
const std::string kAccountEntry =
    "INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, is_new, "
    "year_id, opening_paise) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)";

// One save's fields. code, group, year and opening are json so that cases can pass null, floats or
// strings. year and opening default to null, and narration to empty.
struct Account {
  json code;
  std::string name;
  json group;
  std::string side;
  int is_new;
  json year = nullptr;
  json opening = nullptr;
  std::string narration = "";
};

// The one name fills both name_gu and name_en, and the one narration fills both narration columns.
// So the audit rows below show each value twice.
Step save(const Account& a) {
  return {kAccountEntry,
          {a.code, a.name, a.name, a.narration, a.narration, a.group, a.side, a.is_new, a.year, a.opening}};
}

const Step kRemove202{"INSERT INTO account_removal (code) VALUES (202)"};
// Account 202, expense, DR, new, with a zero opening in year 1: the base most tests build on.
const Step kNew202 = save({202, "Rent", "expense", "DR", 1, 1, 0});

TEST(AccountEntry, RefusalsLeaveNothingBehind) {
  // Each case lists its setup steps, the step under test and the expected error, with "" for
  // success. Some cases add a query and the rows it must return.
  run_cases({
      {"new account with a taken code", {}, save({301, "Bank", "bank", "DR", 1}), "account code already exists"},
      {"update of a missing code", {}, save({302, "Bank", "bank", "DR", 0}), "account not found"},
      {"no group", {}, save({202, "Rent", nullptr, "DR", 1}), "account group missing"},
      {"unknown group", {}, save({202, "Rent", "misc", "DR", 1}), "NOT NULL constraint failed: account.grp"},
      {"new account with an opening of 150.5",
       {},
       save({202, "Rent", "expense", "DR", 1, 1, 150.5}),
       "CHECK constraint failed: typeof(amount_paise) = 'integer'"},
      {"new account with an opening in a missing year",
       {},
       save({202, "Rent", "expense", "DR", 1, 9, 0}),
       "FOREIGN KEY constraint failed"},
      {"new account",
       {},
       save({202.0, "Rent", "expense", "DR", 1, 1.0, "1500"}),
       "",
       "SELECT a.code, a.grp, a.placement, a.acc_group, a.active, o.year_id, o.amount_paise, "
       "typeof(o.amount_paise) AS t FROM account a JOIN opening_balance o ON o.account_code = a.code "
       "WHERE a.code = 202",
       json::parse(R"([{"code":202,"grp":"expense","placement":null,"acc_group":"expense","active":1,
                        "year_id":1,"amount_paise":1500,"t":"integer"}])")},
  });
}

TEST(AccountEntry, EachGroupKeepsTheLegacyColumnsInStep) {
  // Each row is a group name followed by the grp and placement values the account must carry for
  // that group.
  const json expected = json::parse(R"([
    ["income", "income", null], ["expense", "expense", null], ["capital", "fund", "fund"],
    ["funds", "fund", "fund"], ["loans", "fund", "liability"], ["creditors", "fund", "liability"],
    ["depositsReceived", "fund", "liability"], ["fixedAssets", "asset", "fixedAsset"],
    ["investments", "bank", null], ["depositsPaid", "asset", "receivable"], ["debtors", "asset", "receivable"],
    ["bank", "bank", null], ["cash", "cash", null], ["liquid", "asset", "receivable"]])");
  Books b;
  // Every group as a new account, then each moved to the next group, so
  // both the insert and the update path are checked.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    b.exec(save({static_cast<int>(2000 + i), "A", expected[i][0], "DR", 1}).sql,
           save({static_cast<int>(2000 + i), "A", expected[i][0], "DR", 1}).values);
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    json row = b.rows("SELECT acc_group, grp, placement FROM account WHERE code = $1", {2000 + i})[0];
    EXPECT_EQ(json::array({row["acc_group"], row["grp"], row["placement"]}), expected[i]);
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The index wraps with modulo, so the last group, liquid, moves to income, and every group is
    // also reached through an update.
    const json& next = expected[(i + 1) % expected.size()];
    Step s = save({static_cast<int>(2000 + i), "A", next[0], "DR", 0});
    b.exec(s.sql, s.values);
    json row = b.rows("SELECT acc_group, grp, placement FROM account WHERE code = $1", {2000 + i})[0];
    EXPECT_EQ(json::array({row["acc_group"], row["grp"], row["placement"]}), next);
  }
  b.expect_sound();
}

TEST(AccountAudit, CreateWritesTheAccountAndItsOpening) {
  Books b;
  long long mark = b.last_audit_id();
  Step s = save({202, "Rent", "expense", "DR", 1, 1, 2500, "rent for the office"});
  b.exec(s.sql, s.values);
  // Creating the account writes two audit rows: one for the account's fields, and one for the
  // opening, keyed "year:code" as "1:202" with amount 2500.
  EXPECT_EQ(b.audit_since(mark), json::parse(R"([
    {"user_id":1,"action":"create","entity":"account","entity_id":"202","old_json":null,
     "new_json":{"name_gu":"Rent","name_en":"Rent","narration_gu":"rent for the office",
                 "narration_en":"rent for the office","acc_group":"expense","normal_side":"DR","active":1}},
    {"user_id":1,"action":"create","entity":"opening_balance","entity_id":"1:202","old_json":null,
     "new_json":{"amount_paise":2500}}])"));
}

TEST(AccountAudit, OnlyRealChangesAreLogged) {
  Books b;
  b.exec(kNew202.sql, kNew202.values);
  long long mark = b.last_audit_id();

  // The same fields and the same opening: nothing is written.
  Step same = save({202, "Rent", "expense", "DR", 0, 1, 0});
  b.exec(same.sql, same.values);
  EXPECT_EQ(b.audit_since(mark), json::array());

  // No year: the opening is left alone even when one is given.
  Step no_year = save({202, "Rent", "expense", "DR", 0, nullptr, 999});
  b.exec(no_year.sql, no_year.values);
  EXPECT_EQ(b.audit_since(mark), json::array());
  // The stored opening is still the 0 saved with kNew202, not 999.
  EXPECT_EQ(b.count("SELECT amount_paise FROM opening_balance WHERE year_id = 1 AND account_code = 202"), 0);

  // A new name and a new opening: one update each.
  Step changed = save({202, "Office rent", "expense", "DR", 0, 1, 700});
  b.exec(changed.sql, changed.values);
  // Only the name changed, yet the account's update logs the full set of fields old and new, and
  // the opening logs just its amount.
  EXPECT_EQ(b.audit_since(mark), json::parse(R"([
    {"user_id":1,"action":"update","entity":"account","entity_id":"202",
     "old_json":{"name_gu":"Rent","name_en":"Rent","narration_gu":"","narration_en":"","acc_group":"expense",
                 "normal_side":"DR","active":1},
     "new_json":{"name_gu":"Office rent","name_en":"Office rent","narration_gu":"","narration_en":"",
                 "acc_group":"expense","normal_side":"DR","active":1}},
    {"user_id":1,"action":"update","entity":"opening_balance","entity_id":"1:202",
     "old_json":{"amount_paise":0},"new_json":{"amount_paise":700}}])"));

  // Switching off and on again, by another user and then by nobody.
  mark = b.last_audit_id();
  b.exec("UPDATE setting SET value = '2' WHERE key = 'session.user_id'");
  EXPECT_EQ(b.exec("UPDATE account SET active = $1 WHERE code = $2", {0, 202})["rowsAffected"], 1);
  b.exec("DELETE FROM setting WHERE key = 'session.user_id'");
  b.exec("UPDATE account SET active = $1 WHERE code = $2", {1, 202});
  // Setting active to 1 a second time changes nothing, so only two entries are expected.
  b.exec("UPDATE account SET active = $1 WHERE code = $2", {1, 202});
  json entries = b.audit_since(mark);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["action"], "deactivate");
  EXPECT_EQ(entries[0]["user_id"], 2);
  EXPECT_EQ(entries[0]["new_json"]["active"], 0);
  EXPECT_EQ(entries[1]["action"], "activate");
  EXPECT_EQ(entries[1]["user_id"], nullptr);
  b.expect_sound();
}

TEST(AccountRemoval, OnlyAnUnusedAccountGoes) {
  // Voucher 1 posts to 202 and to 1999, the cash account in the cases below, and kVoid1 then
  // cancels it.
  const Step kUse202 = entry(json::array({voucher_json(1, 1, "payment", "cash", two_lines(202, 1999, 500))}));
  const Step kVoid1{
      "UPDATE voucher SET void = 1, void_reason = 'wrong account', voided_by = 1, voided_at = "
      "'2024-06-02T10:00:00' WHERE id = 1"};
  run_cases({
      {"missing code", {}, kRemove202, "account not found"},
      {"general fund",
       {},
       {"INSERT INTO account_removal (code) VALUES ($1)", {505}},
       "a system account cannot be deleted"},
      {"cash by a plain delete", {}, {"DELETE FROM account WHERE code = 1999"}, "a system account cannot be deleted"},
      {"general fund by a plain delete",
       {},
       {"DELETE FROM account WHERE code = 505"},
       "a system account cannot be deleted"},
      {"used by a cancelled voucher",
       {kNew202, kUse202, kVoid1},
       kRemove202,
       "an account with entries is deactivated, not deleted"},
      {"used, by a plain delete",
       {kNew202, kUse202},
       {"DELETE FROM account WHERE code = 202"},
       "an account with entries is deactivated, not deleted"},
      {"used, by replacing it",
       {kNew202, kUse202},
       {"REPLACE INTO account (code, name_gu, name_en, grp, normal_side) VALUES (202, 'x', 'x', 'expense', 'DR')"},
       "an account with entries is deactivated, not deleted"},
      {"with an opening",
       {save({202, "Rent", "expense", "DR", 1, 1, 100})},
       kRemove202,
       "an account with an opening balance cannot be deleted"},
      {"with an opening, by a plain delete",
       {save({202, "Rent", "expense", "DR", 1, 1, -100})},
       {"DELETE FROM account WHERE code = 202"},
       "an account with an opening balance cannot be deleted"},
  });
}

TEST(AccountRemoval, RemovesZeroOpeningsLogsOnceAndFreesTheCode) {
  Books b;
  b.exec(kNew202.sql, kNew202.values);
  // Three years, the first two closed: 202 has a zero opening in each. A
  // closed year's zero opening goes as well: it carries no history.
  const std::string close =
      "INSERT INTO year_close (year_id, next_label, next_start, next_end, openings_json, user_id, at) "
      "VALUES ($1, $2, $3, $4, $5, 1, '2025-04-02T09:00:00')";
  // Year 1 is closed into 2025-26 with nothing carried, and year 2 gets a zero opening by hand.
  // Year 2 is then closed carrying 202 at 0, so years 1, 2 and 3 each hold a zero opening, three
  // in all.
  b.exec(close, {1, "2025-26", "2025-04-01", "2026-03-31", "[]"});
  b.exec("INSERT INTO opening_balance VALUES (2, 202, 0)");
  b.exec(close, {2, "2026-27", "2026-04-01", "2027-03-31", R"([{"code":202,"amount":0}])"});
  EXPECT_EQ(b.count("SELECT count(*) FROM opening_balance WHERE account_code = 202"), 3);
  long long mark = b.last_audit_id();

  // Removal deletes all three zero openings, the closed years' rows included. It logs only a
  // single delete, for the account, with no row for any opening.
  b.exec(kRemove202.sql);
  EXPECT_EQ(b.count("SELECT count(*) FROM opening_balance WHERE account_code = 202"), 0);
  EXPECT_EQ(b.count("SELECT count(*) FROM account WHERE code = 202"), 0);
  EXPECT_EQ(b.audit_since(mark), json::parse(R"([
    {"user_id":1,"action":"delete","entity":"account","entity_id":"202","new_json":null,
     "old_json":{"name_gu":"Rent","name_en":"Rent","narration_gu":"","narration_en":"","acc_group":"expense",
                 "normal_side":"DR","active":1}}])"));

  // Code 202 is free again, so a new account can take it, with an opening in year 3.
  Step again = save({202, "Repairs", "expense", "DR", 1, 3, 0});
  b.exec(again.sql, again.values);
  EXPECT_EQ(b.rows("SELECT name_en FROM account WHERE code = 202"), json::parse(R"([{"name_en":"Repairs"}])"));
  b.expect_sound();
}

// 401 (deposits paid, DR) with an opening of 1000 rupees in the year given,
// balanced by the general fund.
Step opening_401(int year, long long amount) {
  // Both rows are set in one statement, so the pair stays balanced. Amounts are in paise, so
  // 100000 is 1000 rupees.
  return {"UPDATE opening_balance SET amount_paise = $2 WHERE year_id = $1 AND account_code IN (401, 505)",
          {year, amount}};
}

// Closes a year into the next one, carrying 401 and 505 with `amount`.
Step close_into(int year, const std::string& next, long long amount) {
  // The start year comes from the label's first four characters: "2025-26" gives 2025, so the new
  // year runs from 2025-04-01 to 2026-03-31.
  const int start = std::stoi(next.substr(0, 4));
  // The next year's openings as JSON: 401 and 505 both carried at the same amount.
  json carried = json::array({{{"code", 401}, {"amount", amount}}, {{"code", 505}, {"amount", amount}}});
  return {"INSERT INTO year_close (year_id, next_label, next_start, next_end, openings_json, user_id, at) "
          "VALUES ($1, $2, $3, $4, $5, 1, '2025-04-02T09:00:00')",
          {year, next, std::to_string(start) + "-04-01", std::to_string(start + 1) + "-03-31", carried.dump()}};
}

// Reopens year 2, so it becomes open again while year 1 stays closed.
const Step kReopen2{"INSERT INTO year_reopen (year_id, reason, user_id, at) VALUES (2, 'late charge', 1, "
                    "'2025-05-01T11:00:00')"};

// Each year's openings of 401 in debit-positive terms, which no change of
// side may alter, and the rows as stored.
const std::string kFigures401 =
    "SELECT o.year_id, o.amount_paise, CASE a.normal_side WHEN 'DR' THEN o.amount_paise ELSE -o.amount_paise END "
    "AS debit_positive FROM opening_balance o JOIN account a ON a.code = o.account_code "
    "WHERE o.account_code = 401 ORDER BY o.year_id";

TEST(AccountEntry, AChangeOfSideIsRefusedWhileAClosedYearHoldsAnOpening) {
  // 2024-25 closed with 401 at 1000 rupees; 2025-26 open.
  const std::vector<Step> setup = {opening_401(1, 100000), close_into(1, "2025-26", 100000)};
  run_cases({
      {"to creditors, saving the open year", setup, save({401, "Deposit", "creditors", "CR", 0, 2, -100000}),
       "year is closed"},
      {"to creditors, without a year", setup, save({401, "Deposit", "creditors", "CR", 0}), "year is closed"},
      {"to debtors, the same side: allowed",
       setup,
       save({401, "Deposit", "debtors", "DR", 0, 2, 100000}),
       "",
       kFigures401,
       json::parse(R"([{"year_id":1,"amount_paise":100000,"debit_positive":100000},
                       {"year_id":2,"amount_paise":100000,"debit_positive":100000}])")},
      // A zero opening in the closed year changes with no side: the row stays as it is.
      {"to creditors, the closed year's opening zero",
       {close_into(1, "2025-26", 100000)},
       save({401, "Deposit", "creditors", "CR", 0, 2, -100000}),
       "",
       kFigures401,
       json::parse(R"([{"year_id":1,"amount_paise":0,"debit_positive":0},
                       {"year_id":2,"amount_paise":-100000,"debit_positive":100000}])")},
  });
}

TEST(AccountEntry, AChangeOfSideKeepsTheOtherOpenYearsFigures) {
  // 2024-25 closed with a zero opening; 2025-26 (reopened, 1000 rupees) and
  // 2026-27 (500 rupees) open.
  Books b;
  // Year 1 closes carrying 100000 into year 2, year 2 closes carrying 50000 into year 3, and year
  // 2 is then reopened. This leaves year 1 closed with a zero opening, and years 2 and 3 open.
  for (const Step& s : {close_into(1, "2025-26", 100000), close_into(2, "2026-27", 50000), kReopen2}) {
    b.exec(s.sql, s.values);
  }
  const json before = b.rows(kFigures401);
  long long mark = b.last_audit_id();

  // Saved with 2026-27, its opening typed as 500 rupees DR: -50000 on the new CR side.
  Step moved = save({401, "Deposit", "creditors", "CR", 0, 3, -50000});
  b.exec(moved.sql, moved.values);
  json after = b.rows(kFigures401);
  EXPECT_EQ(after, json::parse(R"([{"year_id":1,"amount_paise":0,"debit_positive":0},
                                   {"year_id":2,"amount_paise":-100000,"debit_positive":100000},
                                   {"year_id":3,"amount_paise":-50000,"debit_positive":50000}])"));
  // Each year's debit-positive figure is the same as before the move, year for year.
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i]["debit_positive"], before[i]["debit_positive"]) << "year " << before[i]["year_id"];
  }
  // The other open year's opening once, the account, and the year saved once.
  json entries = b.audit_since(mark);
  // Three entries, in this order: year 2's opening flipped by the change of side, the account
  // itself, and year 3's opening as saved.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], json::parse(R"({"user_id":1,"action":"update","entity":"opening_balance","entity_id":"2:401",
                                        "old_json":{"amount_paise":100000},"new_json":{"amount_paise":-100000}})"));
  EXPECT_EQ(entries[1]["entity"], "account");
  EXPECT_EQ(entries[1]["new_json"]["normal_side"], "CR");
  EXPECT_EQ(entries[2], json::parse(R"({"user_id":1,"action":"update","entity":"opening_balance","entity_id":"3:401",
                                        "old_json":{"amount_paise":50000},"new_json":{"amount_paise":-50000}})"));

  // Without a year, and back to the DR side: every open year turns, the closed one stays.
  Step back = save({401, "Deposit", "depositsPaid", "DR", 0});
  b.exec(back.sql, back.values);
  // The return to DR flips both open years back, so every row matches the figures taken before the
  // first move.
  EXPECT_EQ(b.rows(kFigures401), before);
  b.expect_sound();
}

}  // namespace
}  // namespace nivakha::test
