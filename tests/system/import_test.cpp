// The move of users, settings and their history from an older books file
// into the system file: one INSERT into system_import, all or nothing, once.
#include <gtest/gtest.h>

#include <string>

#include "system_fixture.h"

namespace nivakha::test {
namespace {

// Just the tables of an older books file that the move reads, in their old
// shape: users with their PIN hashes, settings and the audit log.
const db::ScriptList& old_books_scripts() {
  // This is a function-local static, built on the first call and shared through the returned
  // reference. Its single script creates and fills the old tables. Of the five old audit entries,
  // one concerns an account and is left out by kEvents.
  static const db::ScriptList list = {{1, "old books", R"(
CREATE TABLE user (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    login TEXT NOT NULL UNIQUE,
    role TEXT NOT NULL CHECK (role IN ('admin', 'manager', 'dataEntry')),
    pin_hash TEXT NOT NULL,
    active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
    must_change_pin INTEGER NOT NULL DEFAULT 0 CHECK (must_change_pin IN (0, 1)),
    lang TEXT NOT NULL DEFAULT 'gu' CHECK (lang IN ('gu', 'en')),
    created_at TEXT NOT NULL
);
CREATE TABLE setting (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE audit_log (
    id INTEGER PRIMARY KEY,
    at TEXT NOT NULL,
    user_id INTEGER REFERENCES user (id),
    action TEXT NOT NULL,
    entity TEXT NOT NULL,
    entity_id TEXT,
    old_json TEXT,
    new_json TEXT
);
INSERT INTO user VALUES
    (1, 'Asha', 'asha', 'admin', 'pbkdf2-sha256$600000$YQ==$Yg==', 1, 0, 'gu', '2023-04-01T10:00:00'),
    (2, 'Bhavin', 'bhavin', 'manager', 'pbkdf2-sha256$600000$Yw==$ZA==', 1, 1, 'en', '2023-05-02T11:00:00'),
    (3, 'Chirag', 'chirag', 'dataEntry', 'pbkdf2-sha256$310000$ZQ==$Zg==', 0, 0, 'gu', '2023-06-03T12:00:00');
INSERT INTO setting VALUES
    ('ui.lang', 'en'), ('ui.theme', 'dark'), ('recovery.hash', 'pbkdf2-sha256$600000$cg==$cw=='),
    ('pdf.folder.2', '/home/bhavin/PDF'), ('config.hideDeleted', '0'), ('backup.lastAt', '2024-03-31T18:00:00');
INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json) VALUES
    ('2024-01-05T09:00:00', 1, 'login', 'user', '1', NULL, NULL),
    ('2024-01-05T09:01:00', 1, 'create', 'account', '1200', NULL, '{"name_en":"Rent"}'),
    ('2024-01-06T10:00:00', 2, 'login_failed', 'user', '2', NULL, NULL),
    ('2024-01-06T10:05:00', 1, 'recovery_created', 'recovery', NULL, NULL, NULL),
    ('2024-01-07T08:00:00', 1, 'pin_reset', 'user', '2',
     '{"name":"Bhavin","role":"manager","active":1,"must_change_pin":0}',
     '{"name":"Bhavin","role":"manager","active":1,"must_change_pin":1}');
)"}};
  return list;
}

// The same query runs on the books file and on the system file, so the two results can be compared
// directly.
const std::string kUsers =
    "SELECT id, name, login, role, pin_hash, active, must_change_pin, lang, created_at FROM user ORDER BY id";
// Only user and recovery entries are read, which gives four of the five old entries.
const std::string kEvents =
    "SELECT at, user_id, action, entity, entity_id, old_json, new_json FROM audit_log "
    "WHERE entity IN ('user', 'recovery') ORDER BY id";
// The whole move is this single INSERT. Its bound values are three JSON arrays, the file name and
// the time.
const std::string kMove =
    "INSERT INTO system_import (users_json, settings_json, events_json, file, at) VALUES ($1, $2, $3, $4, $5)";
const char* const kAt = "2025-04-01T09:00:00";

// What the client reads from the books file before it sends the move.
struct BooksRead {
  // Each member holds the JSON array of row objects that select returns.
  json users, settings, events;
};

// The settings query keeps the listed keys and any key that begins with the 11 characters
// 'pdf.folder.'. From the old file that gives four rows, dropping config.hideDeleted and
// backup.lastAt.
BooksRead read_books(Channel& ch) {
  ch.open("vahro.db");
  return {ch.select("vahro.db", kUsers),
          ch.select("vahro.db",
                    "SELECT key, value FROM setting WHERE key IN ('ui.lang', 'ui.theme', 'ui.skin', 'ui.look', "
                    "'recovery.hash', 'backup.folder') OR substr(key, 1, 11) = 'pdf.folder.' ORDER BY key"),
          ch.select("vahro.db", kEvents)};
}

// The channel is built with the old books scripts in its options, so read_books finds the old
// tables and rows in vahro.db.
Channel books_and_system() { return Channel(db::DbState::Options{&old_books_scripts(), nullptr, {}}); }

TEST(SystemImport, MovesUsersSettingsAndHistoryOnce) {
  Channel ch = books_and_system();
  BooksRead books = read_books(ch);
  // ASSERT stops the test here, because every count checked below depends on this read.
  ASSERT_EQ(books.users.size(), 3u);
  ASSERT_EQ(books.events.size(), 4u);
  ch.open("system");
  // The system file already holds ui.lang and ui.skin, so the test shows the move overwriting one
  // setting and keeping the other.
  ch.execute("system", "INSERT INTO setting (key, value) VALUES ('ui.lang', 'gu'), ('ui.skin', 'blue')");

  ch.execute("system", kMove, {books.users, books.settings, books.events, "vahro.db", kAt});

  // Every user arrives as it was: same id, hash, flags, language and time,
  // which is what the client reads back user by user.
  EXPECT_EQ(ch.select("system", kUsers), books.users);
  // ui.lang takes the books' value, ui.skin stays and the rest are added, giving five rows with no
  // import.running key among them.
  EXPECT_EQ(ch.select("system", "SELECT key, value FROM setting ORDER BY key"), json::parse(R"([
      {"key": "pdf.folder.2", "value": "/home/bhavin/PDF"},
      {"key": "recovery.hash", "value": "pbkdf2-sha256$600000$cg==$cw=="},
      {"key": "ui.lang", "value": "en"},
      {"key": "ui.skin", "value": "blue"},
      {"key": "ui.theme", "value": "dark"}])"))
      << "settings overwritten or added, and no import.running left";

  // The history as it was, no create entry for the users or the file, and
  // one split entry with the counts.
  json expected_log = books.events;
  // The split entry has no user, names the file as its entity_id, and records 3 users and 4 events
  // as compact JSON text.
  expected_log.push_back({{"at", kAt},
                          {"user_id", nullptr},
                          {"action", "split"},
                          {"entity", "database"},
                          {"entity_id", "vahro.db"},
                          {"old_json", nullptr},
                          {"new_json", R"({"users":3,"events":4})"}});
  // The log equals the read events plus one entry, so the move wrote no create entry for the users
  // or the organisation file.
  EXPECT_EQ(ch.select("system",
                      "SELECT at, user_id, action, entity, entity_id, old_json, new_json FROM audit_log "
                      "ORDER BY id"),
            expected_log);
  // The moved file is listed with an empty name, not archived, and added at the move's time.
  EXPECT_EQ(ch.select("system", "SELECT file, name, archived, added_at FROM organisation_file"),
            json::parse(R"([{"file": "vahro.db", "name": "", "archived": 0, "added_at": "2025-04-01T09:00:00"}])"));
  expect_sound(ch);

  // Never a second time, whatever it carries.
  const std::string before = snapshot(ch);
  // Once users exist the move is refused, even when it names another file.
  EXPECT_EQ(ch.execute_error("system", kMove, {books.users, books.settings, books.events, "org-002.db", kAt}),
            kDbError + "the system database already has users");
  EXPECT_EQ(snapshot(ch), before);

  // With the move over, new rows are logged again.
  const std::int64_t mark = last_audit_id(ch);
  add_user(ch, "Dipa", "dipa", "manager");
  // The first entry after the mark is the new user's create, so logging is back on once the move
  // is over.
  EXPECT_EQ(audit_since(ch, mark)[0]["action"], "create");
}

TEST(SystemImport, AFileAlreadyListedKeepsItsRow) {
  Channel ch = books_and_system();
  BooksRead books = read_books(ch);
  ch.open("system");
  // The file is listed before the move, so the move must keep row 1 and its name rather than add a
  // second row.
  add_organisation(ch, "vahro.db", "Trust A");
  ch.execute("system", kMove, {books.users, json::array(), json::array(), "vahro.db", kAt});
  EXPECT_EQ(ch.select("system", "SELECT id, file, name FROM organisation_file"),
            json::parse(R"([{"id": 1, "file": "vahro.db", "name": "Trust A"}])"));
  // The counts come from the arrays sent: 3 users and, with an empty events array, 0 events.
  EXPECT_EQ(ch.select("system", "SELECT new_json FROM audit_log WHERE action = 'split'"),
            json::parse(R"([{"new_json": "{\"users\":3,\"events\":0}"}])"));
}

// A refused or failing move writes nothing at all: no user, no setting, no
// history, no organisation file and no import.running.
TEST(SystemImport, ARefusedMoveLeavesNothing) {
  struct Case {
    std::string name;
    json users;
    json events;
    std::string error;
  };
  // This user passes every check, so a case that uses it fails only on the part it changes.
  const json one_user = json::parse(R"([{"id": 1, "name": "Asha", "login": "asha", "role": "admin",
      "pin_hash": "h", "active": 1, "must_change_pin": 0, "lang": "gu", "created_at": "2023-04-01T10:00:00"}])");
  // An empty array and null both count as no users. An event for user 7 breaks the foreign key to
  // user, and the role owner breaks the CHECK.
  const Case cases[] = {
      {"no users", json::array(), json::array(), "no users to bring over"},
      {"no users at all", nullptr, json::array(), "no users to bring over"},
      {"an event of a user who was not brought", one_user,
       json::parse(R"([{"at": "2024-01-05T09:00:00", "user_id": 7, "action": "login", "entity": "user",
                        "entity_id": "7", "old_json": null, "new_json": null}])"),
       "FOREIGN KEY constraint failed"},
      {"a user in a role that does not exist",
       json::parse(R"([{"id": 1, "name": "Asha", "login": "asha", "role": "owner", "pin_hash": "h", "active": 1,
                        "must_change_pin": 0, "lang": "gu", "created_at": "2023-04-01T10:00:00"}])"),
       json::array(), "CHECK constraint failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel ch;
    ch.open("system");
    // A setting exists beforehand, so the snapshot shows both that ui.theme was not written and
    // that this setting was not overwritten.
    ch.execute("system", "INSERT INTO setting (key, value) VALUES ('ui.lang', 'gu')");
    const std::string before = snapshot(ch);
    const std::string error = ch.execute_error(
        "system", kMove,
        {c.users, json::parse(R"([{"key": "ui.theme", "value": "dark"}])"), c.events, "vahro.db", kAt});
    // Only the start of the message is matched, because constraint messages may go on to name
    // more.
    EXPECT_EQ(error.rfind(kDbError + c.error, 0), 0u) << error;
    // Equal snapshots show that the users, the setting, the history, the file row and the
    // import.running flag were all undone.
    EXPECT_EQ(snapshot(ch), before);
  }
}

// While import.running exists, inserts of users, organisation files, access
// rows and contacts bring rows over with their own history and log nothing.
TEST(SystemImport, InsertsAreSilentWhileTheMoveRuns) {
  Channel ch;
  ch.open("system");
  // Setting import.running by hand puts the inserts into the silent mode the move uses.
  ch.execute("system", "INSERT INTO setting (key, value) VALUES ('import.running', '1')");
  add_user(ch, "Asha", "asha", "admin");
  add_organisation(ch, "vahro.db", "Trust A");
  ch.execute("system",
             "INSERT INTO user_access (user_id, organisation_file_id, role, active) VALUES (1, 1, 'admin', 1)");
  ch.execute("system", "INSERT INTO contact (organisation_file_id, name) VALUES (1, 'Ravi')");
  // last_audit_id 0 means the log is still empty after the four inserts.
  EXPECT_EQ(last_audit_id(ch), 0);

  // DELETE on the setting table is allowed, so removing the key ends the silent mode.
  ch.execute("system", "DELETE FROM setting WHERE key = 'import.running'");
  add_user(ch, "Bhavin", "bhavin", "manager");
  add_organisation(ch, "org-002.db", "Trust B");
  ch.execute("system",
             "INSERT INTO user_access (user_id, organisation_file_id, role, active) VALUES (2, 2, 'admin', 1)");
  ch.execute("system", "INSERT INTO contact (organisation_file_id, name) VALUES (2, 'Meena')");
  // Each of the four inserts now logs one entry. The access row is logged as grant rather than
  // create.
  EXPECT_EQ(ch.select("system", "SELECT action, entity FROM audit_log ORDER BY id"), json::parse(R"([
      {"action": "create", "entity": "user"}, {"action": "create", "entity": "organisation_file"},
      {"action": "grant", "entity": "access"}, {"action": "create", "entity": "contact"}])"));
}

}  // namespace
}  // namespace nivakha::test
