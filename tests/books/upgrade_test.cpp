// Upgrading books files: a new file gets every script silently; a
// file left by an earlier version is announced, keeps every row it had, and
// has its accounts placed and grouped by scripts 8 and 9.
#include "books_fixture.h"

namespace nivakha::test {
namespace {

// Tests the upgrade of books files through Channel, with kDescriptions index i naming the script
// of version i+1. A file created fresh gets all seventeen scripts recorded in _upgrade_ledger and
// raises no event. A file made by a program holding only the first N scripts raises one
// db-upgrading event on its next open, reaches the full ledger and keeps every row it had.
// keep_books_at fills such a file the way that program could, choosing columns and statements by
// version. OldAccount and placement_by_code give the placement, group and regroup audit entry that
// scripts 8 and 9 must leave for each old account.
const std::vector<std::string> kDescriptions = {
    "core schema",
    "account audit and account_entry",
    "voucher edit and void",
    "year close and reopen",
    "year audit id as integer",
    "users and organisation audit",
    "organisation short name",
    "account placement",
    "account groups",
    "restore a deleted entry",
    "delete an unused account",
    "add an earlier financial year",
    "users and PINs move to system.db",
    "contacts",
    "writes outside the views",
    "audit log paging",
    "a change of an account's side keeps every year's figures",
};

// Reads the ledger with each checksum reduced to its length, so the comparison does not depend on
// the script texts.
json ledger(Channel& ch, const std::string& file) {
  return ch.select(file,
                   "SELECT version, description, success, length(checksum) AS checksum_bytes FROM _upgrade_ledger "
                   "ORDER BY version");
}

// The ledger every fully opened file must show: version i+1 with description i, each marked
// successful, each checksum 48 bytes long.
json expected_ledger() {
  json rows = json::array();
  for (std::size_t i = 0; i < kDescriptions.size(); ++i) {
    rows.push_back({{"version", i + 1}, {"description", kDescriptions[i]}, {"success", 1}, {"checksum_bytes", 48}});
  }
  return rows;
}

TEST(BooksUpgrade, ANewFileGetsEveryScriptWithoutAnnouncement) {
  Channel ch;
  // Two different file names, each created fresh by opening it.
  for (const char* file : {"vahro.db", "org-002.db"}) {
    ch.open(file);
    EXPECT_EQ(ledger(ch, file), expected_ledger()) << file;
  }
  // The event queue is drained once after both opens, so neither open may have raised anything.
  EXPECT_TRUE(ch.events().take().empty());
}

TEST(BooksUpgrade, AFileAtTwelveGetsTheLaterScriptsOnceWithTheEvent) {
  // A program that knows only scripts 1 to 12 creates the file, leaving 12 ledger rows.
  db::ScriptList twelve = first_books_scripts(12);
  Channel old_program(db::DbState::Options{&twelve, nullptr, {}, false});
  old_program.open(kBooks);
  EXPECT_EQ(ledger(old_program, kBooks).size(), 12u);
  old_program.close(kBooks);

  // A second channel over the same data folder with default options holds every script, so this
  // open is an upgrade.
  Channel ch(old_program.data_folder(), db::DbState::Options{});
  ch.open(kBooks);
  using Events = std::vector<std::pair<std::string, std::string>>;
  // Exactly one event, db-upgrading, whose payload is the file name as a JSON string.
  EXPECT_EQ(ch.events().take(), (Events{{"db-upgrading", "\"vahro.db\""}}));
  EXPECT_EQ(ledger(ch, kBooks), expected_ledger());
  ch.close(kBooks);
  // Reopening the upgraded file runs no script and raises no event.
  ch.open(kBooks);
  EXPECT_TRUE(ch.events().take().empty());
}

// One account of the old chart with the group scripts 8 and 9 must give it.
struct OldAccount {
  // Account code. 210 is not in this chart because keep_books_at adds it through account_entry.
  int code;
  const char* name_en;
  const char* name_gu;
  // The old account type. It is written to grp in every version and is expected back as
  // old_json.grp in the regroup entry.
  const char* grp;
  // Normal side, DR or CR.
  const char* side;
  json placement;                    // as a program at version 8 or later stored it
  const char* group_from_code;       // the group when script 8 placed it by its code
  const char* group_from_placement;  // the group when it had the placement above
};

// Twenty accounts. Most end in the same group either way, but 460 and 530 differ between the two
// columns. They show whether the group came from the stored placement or from the placement
// derived by code. The bank accounts 302 to 305 end in investments either way.
const std::vector<OldAccount> kOldChart = {
    {101, "Donations", "દાન", "income", "CR", nullptr, "income", "income"},
    {201, "Salaries", "પગાર", "expense", "DR", nullptr, "expense", "expense"},
    {301, "Bank of Baroda", "બેંક ઓફ બરોડા", "bank", "DR", nullptr, "bank", "bank"},
    {302, "SBI fd a/c", "એસબીઆઈ", "bank", "DR", nullptr, "investments", "investments"},
    {303, "Fixed Deposit BoB", "બેંક", "bank", "DR", nullptr, "investments", "investments"},
    {304, "Post office", "પોસ્ટ ફિક્સ ડિપોઝિટ", "bank", "DR", nullptr, "investments", "investments"},
    {305, "Recurring", "એફડી ખાતું", "bank", "DR", nullptr, "investments", "investments"},
    {306, "Hdfc savings", "એચડીએફસી", "bank", "DR", nullptr, "bank", "bank"},
    {402, "Electricity deposit", "વીજળી ડિપોઝિટ", "asset", "DR", "receivable", "depositsPaid", "depositsPaid"},
    {403, "Telephone deposit", "ટેલિફોન ડિપોઝિટ", "asset", "DR", nullptr, "depositsPaid", "depositsPaid"},
    {404, "Gas deposit", "ગેસ ડિપોઝિટ", "asset", "DR", "receivable", "depositsPaid", "depositsPaid"},
    {405, "Furniture", "ફર્નિચર", "asset", "DR", "fixedAsset", "fixedAssets", "fixedAssets"},
    {460, "Loan to staff", "કર્મચારી લોન", "asset", "DR", "receivable", "fixedAssets", "depositsPaid"},
    {501, "Loan from trustee", "ટ્રસ્ટી લોન", "fund", "CR", "liability", "loans", "loans"},
    {502, "Donor corpus", "દાતા ભંડોળ", "fund", "CR", nullptr, "funds", "funds"},
    {505, "General fund", "સામાન્ય ભંડોળ", "fund", "CR", "fund", "capital", "capital"},
    {520, "Building fund", "મકાન ભંડોળ", "fund", "CR", "fund", "funds", "funds"},
    {530, "Deposits received", "મળેલ ડિપોઝિટ", "fund", "CR", "liability", "funds", "loans"},
    {580, "Advance rent", "અગાઉથી ભાડું", "tenant", "CR", nullptr, "loans", "loans"},
    {1999, "Cash in hand", "રોકડ", "cash", "DR", nullptr, "cash", "cash"},
};

// The placement script 8 gives an account by its type and code.
json placement_by_code(const OldAccount& a) {
  // Only asset and fund accounts get a placement. An asset is receivable up to code 404 and
  // fixedAsset above it, so 460 gets fixedAsset. A fund is liability only at code 501, so 530 gets
  // fund. Every other type gives null.
  std::string grp = a.grp;
  if (grp == "asset") return a.code <= 404 ? "receivable" : "fixedAsset";
  if (grp == "fund") return a.code == 501 ? "liability" : "fund";
  return nullptr;
}

// Writes, through a program at `version`, the kind of books a trust kept
// with it: users with PINs, profile, two years with openings, vouchers (one
// of three lines, one cancelled, one edited), the first year closed, and
// the audit entries the program and its triggers wrote.
void keep_books_at(Channel& ch, int version) {
  auto exec = [&](const std::string& sql, const json& values = json::array()) { ch.execute(kBooks, sql, values); };
  exec(
      "INSERT INTO user (id, name, login, role, pin_hash, must_change_pin, lang, created_at) VALUES "
      "(1, 'Asha', 'asha', 'admin', 'pbkdf2-sha256$600000$c2FsdEE=$a2V5QQ==', 0, 'gu', '2023-04-01T09:00:00'), "
      "(2, 'Bhavin', 'bhavin', 'manager', 'pbkdf2-sha256$600000$c2FsdEI=$a2V5Qg==', 1, 'en', '2023-04-01T09:05:00')");
  exec(
      "INSERT INTO setting (key, value) VALUES ('session.user_id', '1'), ('ui.lang', 'gu'), "
      "('recovery.hash', 'pbkdf2-sha256$600000$c2FsdFI=$cmVj')");
  // short_name exists only from version 7, so it is named and given 'VT' only then.
  exec(std::string("INSERT INTO organisation (id, name_gu, name_en, city_en, updated_at") +
       (version >= 7 ? ", short_name" : "") + ") VALUES (1, 'ગામ ટ્રસ્ટ', 'Village Trust', 'Anand', " +
       "'2023-04-01T09:10:00'" + (version >= 7 ? ", 'VT'" : "") + ")");
  exec(
      "INSERT INTO financial_year (label, start_date, end_date) VALUES ('2023-24', '2023-04-01', '2024-03-31'), "
      "('2024-25', '2024-04-01', '2025-03-31')");

  // Each account goes in as one JSON element. A null placement is read back by json_extract as SQL
  // NULL.
  json chart = json::array();
  for (const OldAccount& a : kOldChart) {
    json row = {{"code", a.code},
                {"name_gu", a.name_gu},
                {"name_en", a.name_en},
                {"grp", a.grp},
                {"normal_side", a.side},
                {"placement", a.placement},
                {"acc_group", a.group_from_placement}};
    chart.push_back(row);
  }
  // The columns grow with the version: placement from 8 and acc_group from 9. The stored acc_group
  // is the group that the stored placement gives.
  std::string columns = "code, name_gu, name_en, grp, normal_side";
  std::string fields =
      "json_extract(value, '$.code'), json_extract(value, '$.name_gu'), json_extract(value, "
      "'$.name_en'), json_extract(value, '$.grp'), json_extract(value, '$.normal_side')";
  if (version >= 8) {
    columns += ", placement";
    fields += ", json_extract(value, '$.placement')";
  }
  if (version >= 9) {
    columns += ", acc_group";
    fields += ", json_extract(value, '$.acc_group')";
  }
  exec("INSERT INTO account (" + columns + ") SELECT " + fields + " FROM json_each($1)", {chart.dump()});
  // The zero openings for 101 and 520 are rows too, and must survive the upgrade.
  exec(
      "INSERT INTO opening_balance (year_id, account_code, amount_paise) VALUES (1, 301, 100000), (1, 1999, 20000), "
      "(1, 505, 120000), (1, 101, 0), (2, 301, 90000), (2, 1999, 20000), (2, 505, 110000), (2, 520, 0)");

  // entry turns a list of vouchers into one Step. The first call writes four vouchers of year 1
  // and the second call two of year 2.
  auto vouchers = [&](const json& list) {
    Step s = entry(list);
    exec(s.sql, s.values);
  };
  vouchers(json::array(
      {voucher_json(1, 1, "receipt", "cash", two_lines(1999, 101, 5000), "2023-05-01"),
       voucher_json(1, 2, "payment", "bank", two_lines(201, 301, 3000), "2023-06-01"),
       voucher_json(1, 3, "transfer", nullptr,
                    json::array({line(402, 1000, 0), line(405, 2000, 0), line(301, 0, 3000)}), "2023-07-01"),
       voucher_json(1, 4, "receipt", "bank", two_lines(301, 101, 700), "2023-08-01")}));
  vouchers(json::array({voucher_json(2, 1, "receipt", "cash", two_lines(1999, 101, 400), "2024-05-01"),
                        voucher_json(2, 2, "payment", "cash", two_lines(201, 1999, 100), "2024-05-02")}));
  // Voucher 4 of year 1 is cancelled, so the upgraded file can restore it later.
  exec(
      "UPDATE voucher SET void = 1, void_reason = 'entered twice', voided_by = 1, voided_at = "
      "'2023-08-02T10:00:00' WHERE year_id = 1 AND voucher_no = 4");
  // Entries the old program wrote itself. They are part of the audit_log rows that must survive
  // unchanged.
  exec(
      "INSERT INTO audit_log (at, user_id, action, entity, entity_id, new_json) VALUES "
      "('2023-04-01T09:00:00', 1, 'login', 'user', '1', NULL), "
      "('2023-04-01T09:01:00', 1, 'recovery_created', 'recovery', NULL, NULL)");

  // From version 2, account 210 is added through account_entry. Its group columns follow the same
  // version steps as the chart.
  if (version >= 2) {
    std::string group_columns = version >= 9 ? "acc_group" : version >= 8 ? "grp, placement" : "grp";
    std::string group_values = version >= 9 ? "'expense'" : version >= 8 ? "'expense', NULL" : "'expense'";
    exec("INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, " + group_columns +
         ", normal_side, is_new, year_id, opening_paise) VALUES (210, 'સમારકામ', 'Repairs', '', '', " + group_values +
         ", 'DR', 1, 2, 0)");
  }
  // From version 3, a correction of a voucher is written through voucher_change.
  if (version >= 3) {
    exec("INSERT INTO voucher_change (id, date, type, mode, narration, lines_json) VALUES ($1, $2, $3, $4, $5, $6)",
         {6, "2024-05-03", "payment", "cash", "corrected", two_lines(201, 1999, 150).dump()});
  }
  // Versions 6 to 12 refuse to deactivate the only admin. The upgraded file must allow the same
  // update, as done further down.
  if (version >= 6 && version < 13) {
    EXPECT_EQ(ch.execute_error(kBooks, "UPDATE user SET active = 0 WHERE id = 1"),
              db_error("at least one active admin is needed"));
  }
  // From version 4 the first year is closed through year_close with the next year's openings.
  // Before that, only the year's status columns are set.
  if (version >= 4) {
    json next = json::parse(R"([{"code":301,"amount":97000},{"code":1999,"amount":25000},{"code":402,"amount":1000},
                               {"code":405,"amount":2000},{"code":505,"amount":125000}])");
    exec(
        "INSERT INTO year_close (year_id, next_label, next_start, next_end, openings_json, user_id, at) VALUES "
        "($1, $2, $3, $4, $5, $6, $7)",
        {1, "2024-25", "2024-04-01", "2025-03-31", next.dump(), 1, "2024-04-05T10:00:00"});
  } else {
    exec(
        "UPDATE financial_year SET status = 'closed', closed_at = '2024-04-05T10:00:00', closed_by = 1 "
        "WHERE id = 1");
  }
}

// Each row of `rows` cut down to the columns `like` has.
json project(const json& rows, const json& like) {
  json out = json::array();
  for (const json& row : rows) {
    json cut = json::object();
    // Uses at, so if a column the old file had is missing from the upgraded rows, the comparison
    // throws instead of passing.
    for (auto it = like.begin(); it != like.end(); ++it) cut[it.key()] = row.at(it.key());
    out.push_back(cut);
  }
  return out;
}

// The parameter is the last script version the old program holds.
class BooksUpgradeFrom : public testing::TestWithParam<int> {};

TEST_P(BooksUpgradeFrom, KeepsEveryRowAndGroupsTheAccounts) {
  const int version = GetParam();
  db::ScriptList scripts = first_books_scripts(static_cast<std::size_t>(version));
  // An older program had none of the host's write rules of today.
  Channel old_program(db::DbState::Options{&scripts, nullptr, {}, false});
  old_program.open(kBooks);
  keep_books_at(old_program, version);
  const std::vector<std::string> tables = {"user",    "organisation", "financial_year", "account",  "opening_balance",
                                           "voucher", "voucher_line", "setting",        "audit_log"};
  json before;
  // Snapshot of every table that must survive, in rowid order, taken before the old channel
  // closes.
  for (const std::string& t : tables) before[t] = old_program.select(kBooks, "SELECT * FROM " + t + " ORDER BY rowid");
  old_program.close(kBooks);

  Channel ch(old_program.data_folder(), db::DbState::Options{});
  ch.open(kBooks);
  using Events = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ch.events().take(), (Events{{"db-upgrading", "\"vahro.db\""}}));
  EXPECT_EQ(ledger(ch, kBooks), expected_ledger());
  auto rows = [&](const std::string& sql, const json& values = json::array()) {
    return ch.select(kBooks, sql, values);
  };

  // Every row is still there with the values it had.
  for (const std::string& t : tables) {
    json after = rows("SELECT * FROM " + t + " ORDER BY rowid");
    // The upgrade may append audit entries, so only as many rows as existed before are compared.
    if (t == "audit_log") after.erase(after.begin() + static_cast<std::ptrdiff_t>(before[t].size()), after.end());
    // Rows are cut to the old columns, so columns added by later scripts are ignored. An empty
    // table projects every new row to an empty object, so it must stay empty.
    EXPECT_EQ(project(after, before[t].empty() ? json::object() : before[t][0]), before[t]) << t;
    // No table may lose rows.
    EXPECT_GE(after.size(), before[t].size()) << t;
  }
  // The short_name column from script 7 starts as an empty string for an older profile.
  if (version < 7) {
    EXPECT_EQ(rows("SELECT short_name FROM organisation"), json::parse(R"([{"short_name":""}])"));
  }

  // Placement and group of every account of the old chart.
  json expected = json::array();
  json regroup = json::array();
  for (const OldAccount& a : kOldChart) {
    // A file at version 8 or later kept its stored placement, while older files get the placement
    // derived by code. For 460 at version 7 that gives fixedAsset and fixedAssets, and at version
    // 8 it gives receivable and depositsPaid.
    json placement = version >= 8 ? a.placement : placement_by_code(a);
    std::string group = version >= 8 ? a.group_from_placement : a.group_from_code;
    expected.push_back({{"code", a.code}, {"placement", placement}, {"acc_group", group}});
    regroup.push_back({{"user_id", nullptr},
                       {"action", "regroup"},
                       {"entity", "account"},
                       {"entity_id", std::to_string(a.code)},
                       {"old_json", {{"grp", a.grp}, {"placement", placement}}},
                       {"new_json", {{"acc_group", group}}}});
  }
  // 210 is checked on its own below, since it ends with a null placement and the expense group.
  EXPECT_EQ(rows("SELECT code, placement, acc_group FROM account WHERE code <> 210 ORDER BY code"), expected);
  if (version >= 2) {
    EXPECT_EQ(rows("SELECT placement, acc_group FROM account WHERE code = 210"),
              json::parse(R"([{"placement":null,"acc_group":"expense"}])"));
  }

  // Scripts 8 and 9 leave one regroup entry per account and nothing else.
  json added = rows(
      "SELECT user_id, action, entity, entity_id, old_json, new_json FROM audit_log WHERE id > $1 "
      "AND entity_id <> '210' ORDER BY id",
      {before["audit_log"].size()});
  // old_json and new_json are stored as text, so they are parsed before being compared with the
  // expected objects.
  for (json& row : added) {
    for (const char* key : {"old_json", "new_json"}) row[key] = json::parse(row[key].get<std::string>());
  }
  // Files at version 9 or later already had scripts 8 and 9, so nothing is added. The query above
  // takes ids past the count of old entries, treating those entries as ids 1 to n.
  EXPECT_EQ(added, version < 9 ? regroup : json::array());
  // The total is the old entries plus, below version 9, one regroup per chart account, plus one
  // more for 210 when it exists. For version 5 that is 2 + 20 + 1 = 23.
  EXPECT_EQ(ch.select(kBooks, "SELECT count(*) AS n FROM audit_log")[0]["n"],
            before["audit_log"].size() + (version < 9 ? kOldChart.size() + (version >= 2 ? 1 : 0) : 0));

  // The upgraded file works as a new one: PINs are cleared once, the closed
  // year reopens, the cancelled voucher can be restored, and the newer views
  // answer.
  auto exec = [&](const std::string& sql, const json& values = json::array()) { ch.execute(kBooks, sql, values); };
  // Two clears log one split entry, which counts the two users that keep_books_at wrote with PINs.
  exec("INSERT INTO user_pins_clear (at) VALUES ('2025-01-01T09:00:00')");
  exec("INSERT INTO user_pins_clear (at) VALUES ('2025-01-01T09:00:01')");
  EXPECT_EQ(rows("SELECT new_json FROM audit_log WHERE action = 'split'"),
            json::parse(R"([{"new_json":"{\"pins_cleared\":2}"}])"));
  // Now allowed: the only admin can be switched off in the upgraded file.
  exec("UPDATE user SET active = 0 WHERE id = 1");
  // Year 1 is closed in every version, so it can be reopened. The reopen entry records the closed
  // status.
  exec("INSERT INTO year_reopen (year_id, reason, user_id, at) VALUES ($1, 'audit query', 2, '2025-01-02T10:00:00')",
       {1});
  // Restores the voucher cancelled in keep_books_at. The restore entry's old_json keeps its
  // number, reason and time.
  exec(
      "UPDATE voucher SET void = 0, void_reason = NULL, voided_by = NULL, voided_at = NULL WHERE id = $1 AND "
      "void = 1",
      {4});
  EXPECT_EQ(rows("SELECT entity_id, old_json FROM audit_log WHERE action IN ('reopen', 'restore') ORDER BY id"),
            json::parse(R"([{"entity_id":"1","old_json":"{\"status\":\"closed\"}"},
              {"entity_id":"4","old_json":"{\"voucher_no\":4,\"void\":1,\"void_reason\":\"entered twice\",\"voided_at\":\"2023-08-02T10:00:00\"}"}])"));
  // 306 has no openings and no voucher lines, so it can be removed.
  exec("INSERT INTO account_removal (code) VALUES (306)");
  // Adds a year before the first one, 2022-23 ahead of 2023-24.
  exec(
      "INSERT INTO year_add (label, start_date, end_date, user_id, at) VALUES ('2022-23', '2022-04-01', "
      "'2023-03-31', 1, '2025-01-03T10:00:00')");
  exec("INSERT INTO contact (name) VALUES ('Ramesh')");
  // Vouchers still cannot be deleted after the upgrade.
  EXPECT_EQ(ch.execute_error(kBooks, "DELETE FROM voucher WHERE id = 1"),
            db_error("vouchers are never deleted; void them instead"));

  // Finally, the file must pass SQLite's integrity and foreign key checks.
  json integrity = rows("SELECT * FROM pragma_integrity_check");
  EXPECT_EQ(integrity, json::parse(R"([{"integrity_check":"ok"}])"));
  EXPECT_EQ(rows("SELECT * FROM pragma_foreign_key_check"), json::array());
}

// Versions 1 to 14, since Range leaves out its upper bound. The tests are named v1 to v14.
INSTANTIATE_TEST_SUITE_P(EveryEarlierVersion, BooksUpgradeFrom, testing::Range(1, 15),
                         [](const testing::TestParamInfo<int>& p) { return "v" + std::to_string(p.param); });

}  // namespace
}  // namespace nivakha::test
