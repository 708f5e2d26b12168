// The system file as its upgrade scripts build it: on a new data
// folder, and on an install made by an earlier version of the program.
#include <gtest/gtest.h>

#include "db/migrations.h"
#include "system_fixture.h"

namespace nivakha::test {
namespace {

// Copies the first `count` entries of the upgrade script list, in order, so a test can build a
// file the way an older program would have. `count` must be no larger than the list. For example,
// first_system_scripts(1) gives only script 1.
db::ScriptList first_system_scripts(std::size_t count) {
  const db::ScriptList& all = db::system_scripts();
  return db::ScriptList(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
}

// A new data folder runs every script in one pass, so the ledger holds versions 1 to 6. Each
// version is marked successful and has a checksum whose length is 48.
TEST(SystemSchema, NewFileHasALedgerRowPerScriptAndEveryObject) {
  Channel ch;
  ch.open("system");
  // take() empties the event queue. Creating a file raises no event, whereas opening an older file
  // raises exactly one "db-upgrading" in the upgrade test below.
  EXPECT_TRUE(ch.events().take().empty()) << "a new file is never announced";

  // Ordering by version makes the comparison independent of how the rows were written. A missing,
  // extra or failed script changes the array and fails the check.
  EXPECT_EQ(ch.select("system",
                      "SELECT version, description, success, length(checksum) AS digest FROM _upgrade_ledger "
                      "ORDER BY version"),
            json::parse(R"([
              {"version": 1, "description": "system database", "success": 1, "digest": 48},
              {"version": 2, "description": "access to organisations, a role per organisation", "success": 1,
               "digest": 48},
              {"version": 3, "description": "contacts", "success": 1, "digest": 48},
              {"version": 4, "description": "a new user with their access", "success": 1, "digest": 48},
              {"version": 5, "description": "audit log paging", "success": 1, "digest": 48},
              {"version": 6, "description": "organisation name in Gujarati", "success": 1, "digest": 48}])"));

  // The file format other parts of the program read: tables with their
  // columns in order, the view, the named index and every trigger.
  EXPECT_EQ(ch.select("system",
                      "SELECT m.name AS name, group_concat(c.name, ' ') AS columns FROM sqlite_master m, "
                      "pragma_table_info(m.name) c WHERE m.type IN ('table', 'view') AND m.name <> '_upgrade_ledger' "
                      "GROUP BY m.name ORDER BY m.name"),
            json::parse(R"([
              {"name": "audit_log", "columns": "id at user_id action entity entity_id old_json new_json"},
              {"name": "audit_log_day", "columns": "entity day action user_id n"},
              {"name": "contact", "columns": "id organisation_file_id name role role_title phone1 phone2 email address note active created_at updated_at deleted_at"},
              {"name": "new_user", "columns": "name login role pin_hash lang created_at access_json"},
              {"name": "organisation_file", "columns": "id file name archived added_at name_gu"},
              {"name": "setting", "columns": "key value"},
              {"name": "system_import", "columns": "users_json settings_json events_json file at"},
              {"name": "user", "columns": "id name login role pin_hash active must_change_pin lang created_at"},
              {"name": "user_access", "columns": "user_id organisation_file_id role active"}])"));

  // Indexes whose names start with sqlite_autoindex are named by SQLite itself for key
  // constraints, so only the indexes and triggers the scripts declare are compared. Ordering by
  // type and then name puts the five indexes ahead of the triggers.
  EXPECT_EQ(ch.select("system",
                      "SELECT type, name, tbl_name AS on_table FROM sqlite_master "
                      "WHERE type IN ('trigger', 'index') AND name NOT LIKE 'sqlite_autoindex%' ORDER BY type, name"),
            json::parse(R"([
              {"type": "index", "name": "audit_log_at", "on_table": "audit_log"},
              {"type": "index", "name": "audit_log_entity_at", "on_table": "audit_log"},
              {"type": "index", "name": "audit_log_user_at", "on_table": "audit_log"},
              {"type": "index", "name": "audit_log_user_entity_at", "on_table": "audit_log"},
              {"type": "index", "name": "contact_trust", "on_table": "contact"},
              {"type": "trigger", "name": "audit_log_day_count", "on_table": "audit_log"},
              {"type": "trigger", "name": "audit_log_day_no_delete", "on_table": "audit_log_day"},
              {"type": "trigger", "name": "audit_log_no_delete", "on_table": "audit_log"},
              {"type": "trigger", "name": "audit_log_no_update", "on_table": "audit_log"},
              {"type": "trigger", "name": "contact_audit_insert", "on_table": "contact"},
              {"type": "trigger", "name": "contact_audit_update", "on_table": "contact"},
              {"type": "trigger", "name": "contact_deleted_fixed", "on_table": "contact"},
              {"type": "trigger", "name": "contact_id_fixed", "on_table": "contact"},
              {"type": "trigger", "name": "contact_no_delete", "on_table": "contact"},
              {"type": "trigger", "name": "contact_trust_fixed", "on_table": "contact"},
              {"type": "trigger", "name": "new_user_insert", "on_table": "new_user"},
              {"type": "trigger", "name": "organisation_file_audit_insert", "on_table": "organisation_file"},
              {"type": "trigger", "name": "organisation_file_no_delete", "on_table": "organisation_file"},
              {"type": "trigger", "name": "system_import_insert", "on_table": "system_import"},
              {"type": "trigger", "name": "user_access_audit_insert", "on_table": "user_access"},
              {"type": "trigger", "name": "user_access_audit_update", "on_table": "user_access"},
              {"type": "trigger", "name": "user_access_last_admin", "on_table": "user_access"},
              {"type": "trigger", "name": "user_access_no_delete", "on_table": "user_access"},
              {"type": "trigger", "name": "user_audit_insert", "on_table": "user"},
              {"type": "trigger", "name": "user_audit_update", "on_table": "user"},
              {"type": "trigger", "name": "user_last_admin", "on_table": "user"},
              {"type": "trigger", "name": "user_no_delete", "on_table": "user"}])"));

  // The scripts add no users and write no audit entries, so both counts start at zero.
  // expect_sound then runs the integrity check and the foreign-key check.
  EXPECT_EQ(ch.select("system", "SELECT count(*) AS n FROM user")[0]["n"], 0) << "a new file has no users";
  EXPECT_EQ(ch.select("system", "SELECT count(*) AS n FROM audit_log")[0]["n"], 0);
  expect_sound(ch);
}

// Rows are inserted with only the columns the statements name, and the test reads back what the
// column defaults filled in.
TEST(SystemSchema, DefaultsOfANewRow) {
  Channel ch;
  ch.open("system");
  add_user(ch, "Asha", "asha", "admin");
  // This is the first row of an empty table, so the contact insert below can refer to it as
  // organisation id 1. The empty name is there to show that an empty string is stored as given.
  add_organisation(ch, "vahro.db", "");
  // Only organisation_file_id and name are supplied, so every other contact column comes from its
  // default.
  ch.execute("system", "INSERT INTO contact (organisation_file_id, name) VALUES (1, 'Ravi')");
  EXPECT_EQ(ch.select("system", "SELECT active, must_change_pin, lang FROM user"),
            json::parse(R"([{"active": 1, "must_change_pin": 0, "lang": "en"}])"));
  EXPECT_EQ(ch.select("system", "SELECT name, archived FROM organisation_file"),
            json::parse(R"([{"name": "", "archived": 0}])"));
  // created_at holds the time of the insert, so the test checks its shape with GLOB rather than
  // its value. A value of the form YYYY-MM-DDTHH:MM:SS gives stamped 1; anything else gives 0.
  auto contact = ch.select("system",
                           "SELECT role, role_title, phone1, phone2, email, address, note, active, updated_at, "
                           "deleted_at, created_at GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T"
                           "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AS stamped FROM contact");
  // A new contact has role "other", empty text fields and active 1. Its updated_at and deleted_at
  // stay null until a later change.
  EXPECT_EQ(contact, json::parse(R"([{"role": "other", "role_title": "", "phone1": "", "phone2": "", "email": "",
      "address": "", "note": "", "active": 1, "updated_at": null, "deleted_at": null, "stamped": 1}])"));
}

// A system file made by a program that had only script 1 (or 1 and 2) is
// brought up to date on its next open; script 2 gives every existing user the
// first organisation in their own role and active flag.
TEST(SystemSchema, UpgradeOfAnExistingInstallGrantsTheFirstOrganisation) {
  // Both channels use this one folder, so the second open finds the file the first channel wrote.
  TempFolder folder;
  const auto data = folder.path() / "in.orvalis.vahro";
  const db::ScriptList v1 = first_system_scripts(1);
  std::int64_t before = 0;
  {
    // v1 is passed by address and must stay alive for as long as `old` is in use.
    Channel old(data, db::DbState::Options{nullptr, &v1, {}});
    old.open("system");
    add_user(old, "Asha", "asha", "admin");
    add_user(old, "Bhavin", "bhavin", "manager");
    // Bhavin is made inactive so the grant can be seen to copy the active flag (0) as well as the
    // role.
    old.execute("system", "UPDATE user SET active = 0 WHERE login = 'bhavin'");
    // The lowest id is the first organisation, whatever order the rows came in.
    old.execute("system",
                "INSERT INTO organisation_file (id, file, name, added_at) VALUES (5, 'org-002.db', 'B', 'x')");
    // Id 3 is inserted after id 5. Because the upgrade picks the lowest id, both grants go to
    // organisation 3, named "A".
    old.execute("system", "INSERT INTO organisation_file (id, file, name, added_at) VALUES (3, 'vahro.db', 'A', 'x')");
    // A session left behind by the last run does not get the grants.
    set_session(old, 1);
    EXPECT_EQ(old.select("system", "SELECT count(*) AS n FROM sqlite_master WHERE name = 'user_access'")[0]["n"], 0);
    // `before` records the last audit id of the old file, so audit_since later returns only the
    // entries the upgrade wrote.
    before = last_audit_id(old);
  }
  // The default options apply the full script list, so this open runs the remaining scripts on the
  // existing file.
  Channel ch(data, db::DbState::Options{});
  ch.open("system");
  auto events = ch.events().take();
  // Exactly one event is expected: its name is "db-upgrading" and its payload is the JSON string
  // "system".
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "db-upgrading");
  EXPECT_EQ(events[0].second, "\"system\"");

  // A maximum version of 6 shows that every remaining script ran and was recorded.
  EXPECT_EQ(ch.select("system", "SELECT max(version) AS v FROM _upgrade_ledger")[0]["v"], 6);
  // There is one row per user for organisation 3, with role and active copied: Asha gets admin
  // with active 1, and Bhavin gets manager with active 0.
  EXPECT_EQ(ch.select("system",
                      "SELECT user_id, organisation_file_id, role, active FROM user_access "
                      "ORDER BY organisation_file_id, user_id"),
            json::parse(R"([{"user_id": 1, "organisation_file_id": 3, "role": "admin", "active": 1},
                            {"user_id": 2, "organisation_file_id": 3, "role": "manager", "active": 0}])"));
  // The grants carry user_id null even though the old run left session 1 set. entity_id joins user
  // and organisation with '@', so Bhavin's grant is "2@3".
  EXPECT_EQ(audit_since(ch, before), json::parse(R"([
      {"user_id": null, "action": "grant", "entity": "access", "entity_id": "1@3", "old_json": null,
       "new_json": "{\"user\":\"Asha\",\"organisation\":\"A\",\"role\":\"admin\",\"active\":1}"},
      {"user_id": null, "action": "grant", "entity": "access", "entity_id": "2@3", "old_json": null,
       "new_json": "{\"user\":\"Bhavin\",\"organisation\":\"A\",\"role\":\"manager\",\"active\":0}"}])"));
  // The upgraded file must still pass the integrity check and the foreign-key check.
  expect_sound(ch);
}

}  // namespace
}  // namespace nivakha::test
