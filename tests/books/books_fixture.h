// A books file opened through the real channel, with a small set of users, one
// open year 2024-25 and a short chart of accounts, for the tests of the books
// schema's rules. Every statement goes through db_execute/db_select.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "db/guard.h"
#include "db/migrations.h"
#include "support/channel.h"

namespace nivakha::test {

using nlohmann::json;

inline constexpr const char* kBooks = "vahro.db";

// The text the channel answers with when a statement breaks a rule. The
// host's own refusal (db::kRefusal) comes back as it is.
inline std::string db_error(const std::string& message) {
  if (message == db::kRefusal) return message;
  return "error returned from database: " + message;
}

// A list holding the first `count` books scripts, to build a file as an
// earlier program version left it.
inline db::ScriptList first_books_scripts(std::size_t count) {
  const db::ScriptList& all = db::books_scripts();
  return db::ScriptList(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
}

// Voucher lines as lines_json takes them.
inline json line(int account, long long debit, long long credit) {
  return {{"account", account}, {"debit", debit}, {"credit", credit}};
}

// A statement with its bound values.
struct Step {
  std::string sql;
  json values = json::array();
};

// The client's statement for one or many vouchers of a year.
inline const std::string kVoucherEntry =
    "INSERT INTO voucher_entry (year_id, voucher_no, date, type, mode, narration, created_by, created_at, "
    "source_ref, import_flags, lines_json) SELECT json_extract(value, '$.year_id'), json_extract(value, "
    "'$.voucher_no'), json_extract(value, '$.date'), json_extract(value, '$.type'), json_extract(value, '$.mode'), "
    "json_extract(value, '$.narration'), json_extract(value, '$.created_by'), json_extract(value, '$.created_at'), "
    "json_extract(value, '$.source_ref'), json_extract(value, '$.import_flags'), json_extract(value, '$.lines') "
    "FROM json_each($1)";

// One element of the voucher_entry array.
inline json voucher_json(int year, int no, const std::string& type, const json& mode, const json& lines,
                         const std::string& date = "2024-06-01") {
  return {{"year_id", year},       {"voucher_no", no},        {"date", date},    {"type", type},
          {"mode", mode},          {"narration", "test"},     {"created_by", 1}, {"created_at", "2024-06-01T10:00:00"},
          {"source_ref", nullptr}, {"import_flags", nullptr}, {"lines", lines}};
}

// A two-line voucher: debit_account is debited and credit_account credited.
inline json two_lines(int debit_account, int credit_account, long long amount) {
  return json::array({line(debit_account, amount, 0), line(credit_account, 0, amount)});
}

inline Step entry(const json& vouchers) { return {kVoucherEntry, {vouchers.dump()}}; }

class Books {
 public:
  // A fresh data folder with vahro.db at the newest version, seeded unless
  // `seed` is false.
  explicit Books(bool seed = true) {
    ch.open(kBooks);
    if (seed) this->seed();
  }

  json rows(const std::string& sql, const json& values = json::array()) { return ch.select(kBooks, sql, values); }
  json exec(const std::string& sql, const json& values = json::array()) { return ch.execute(kBooks, sql, values); }
  std::string error(const std::string& sql, const json& values = json::array()) {
    return ch.execute_error(kBooks, sql, values);
  }
  long long count(const std::string& sql, const json& values = json::array()) {
    json r = rows(sql, values);
    return r.empty() ? -1 : r[0].begin()->get<long long>();
  }
  long long audit_count() { return count("SELECT count(*) AS n FROM audit_log"); }
  // The audit entries written after `after_id`, oldest first, without their
  // id and time, with old_json and new_json parsed.
  json audit_since(long long after_id) {
    json r =
        rows("SELECT user_id, action, entity, entity_id, old_json, new_json FROM audit_log WHERE id > $1 ORDER BY id",
             {after_id});
    for (json& row : r) {
      for (const char* key : {"old_json", "new_json"}) {
        if (row[key].is_string()) row[key] = json::parse(row[key].get<std::string>());
      }
    }
    return r;
  }
  long long last_audit_id() { return count("SELECT coalesce(max(id), 0) AS n FROM audit_log"); }

  // A two-line voucher through voucher_entry.
  void voucher(int no, const std::string& type, const json& mode, int debit_account, int credit_account,
               long long amount, const std::string& date = "2024-06-01", int year = 1) {
    Step s = entry(
        json::array({voucher_json(year, no, type, mode, two_lines(debit_account, credit_account, amount), date)}));
    exec(s.sql, s.values);
  }

  // Closes a year through year_close with the given next-year openings.
  std::string close_year(int year_id, const std::string& next_label, const std::string& next_start,
                         const std::string& next_end, const json& openings) {
    return error(
        "INSERT INTO year_close (year_id, next_label, next_start, next_end, openings_json, user_id, at) "
        "VALUES ($1, $2, $3, $4, $5, 1, '2025-04-02T09:00:00')",
        {year_id, next_label, next_start, next_end, openings.dump()});
  }

  // Expects the file to pass SQLite's integrity and foreign-key checks.
  void expect_sound() {
    json integrity = rows("SELECT * FROM pragma_integrity_check");
    ASSERT_EQ(integrity.size(), 1u);
    EXPECT_EQ(integrity[0].begin()->get<std::string>(), "ok");
    EXPECT_EQ(rows("SELECT * FROM pragma_foreign_key_check").size(), 0u);
  }

  Channel ch;

 private:
  void seed() {
    exec(
        "INSERT INTO user_mirror (id, name, login, role, active, lang) SELECT json_extract(value, '$.id'), "
        "json_extract(value, '$.name'), json_extract(value, '$.login'), json_extract(value, '$.role'), "
        "json_extract(value, '$.active'), json_extract(value, '$.lang') FROM json_each($1)",
        {json::array(
             {{{"id", 1}, {"name", "Asha"}, {"login", "asha"}, {"role", "admin"}, {"active", 1}, {"lang", "en"}},
              {{"id", 2}, {"name", "Bhavin"}, {"login", "bhavin"}, {"role", "manager"}, {"active", 1}, {"lang", "gu"}}})
             .dump()});
    exec("INSERT INTO setting (key, value) VALUES ('session.user_id', '1')");
    exec("INSERT INTO financial_year (label, start_date, end_date) VALUES ('2024-25', '2024-04-01', '2025-03-31')");
    json chart = json::array();
    auto add = [&](int code, const char* name, const char* group, const char* grp, const json& placement,
                   const char* side) {
      chart.push_back({{"code", code},
                       {"name_gu", name},
                       {"name_en", name},
                       {"narration_gu", ""},
                       {"narration_en", ""},
                       {"acc_group", group},
                       {"grp", grp},
                       {"placement", placement},
                       {"normal_side", side},
                       {"active", 1}});
    };
    add(101, "Donations", "income", "income", nullptr, "CR");
    add(201, "Salaries", "expense", "expense", nullptr, "DR");
    add(301, "Bank of Baroda", "bank", "bank", nullptr, "DR");
    add(351, "Fixed deposit", "investments", "bank", nullptr, "DR");
    add(401, "Electricity deposit", "depositsPaid", "asset", "receivable", "DR");
    add(505, "General fund", "capital", "fund", "fund", "CR");
    add(1999, "Cash in hand", "cash", "cash", nullptr, "DR");
    exec(
        "INSERT INTO account (code, name_gu, name_en, narration_gu, narration_en, acc_group, grp, placement, "
        "normal_side, active) SELECT json_extract(value, '$.code'), json_extract(value, '$.name_gu'), "
        "json_extract(value, '$.name_en'), json_extract(value, '$.narration_gu'), "
        "json_extract(value, '$.narration_en'), json_extract(value, '$.acc_group'), json_extract(value, '$.grp'), "
        "json_extract(value, '$.placement'), json_extract(value, '$.normal_side'), json_extract(value, '$.active') "
        "FROM json_each($1)",
        {chart.dump()});
    exec(
        "INSERT INTO opening_balance (year_id, account_code, amount_paise) SELECT $1, json_extract(value, "
        "'$.code'), 0 FROM json_each($2) WHERE true ON CONFLICT (year_id, account_code) DO UPDATE SET "
        "amount_paise = excluded.amount_paise",
        {1, chart.dump()});
  }
};

// One case of a rule family: statements that set the scene, the one
// statement under test, and either the exact error it must fail with or the
// rows a check query must then return.
struct Case {
  std::string name;
  std::vector<Step> setup;
  Step statement;
  std::string error;  // the rule's message; empty when the statement must succeed
  std::string check = {};
  json rows = json::array();
};

// Every table of a books file, for comparing a file before and after a
// refused statement.
inline json snapshot(Books& b) {
  json all;
  for (const char* table : {"organisation", "user", "financial_year", "account", "opening_balance", "voucher",
                            "voucher_line", "audit_log", "setting", "contact", "_view_in_progress",
                            "_upgrade_ledger"}) {
    all[table] = b.rows(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
  }
  return all;
}

// Runs each case on a fresh seeded file. A refused statement must leave the
// file exactly as it was; every case ends with a sound file.
inline void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Books b;
    for (const Step& s : c.setup) b.exec(s.sql, s.values);
    if (c.error.empty()) {
      b.exec(c.statement.sql, c.statement.values);
    } else {
      json before = snapshot(b);
      EXPECT_EQ(b.error(c.statement.sql, c.statement.values), db_error(c.error));
      EXPECT_EQ(snapshot(b), before) << "the refused statement left something behind";
    }
    if (!c.check.empty()) {
      EXPECT_EQ(b.rows(c.check), c.rows);
    }
    b.expect_sound();
  }
}

}  // namespace nivakha::test
