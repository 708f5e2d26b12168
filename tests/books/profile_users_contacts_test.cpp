// The organisation profile and its audit, the books' copies of the users
// with the clearing of old PINs, and the books' contact table.
#include "books_fixture.h"

namespace nivakha::test {
namespace {

// Checks the triggers behind three tables of a books file, using the Books fixture. Saving the
// single organisation row writes an audit entry only when something besides updated_at changes,
// and the logo itself never reaches the audit. Rows written to user_mirror become user rows with a
// cleared PIN, and an older user holding the same login is moved aside. An insert into
// user_pins_clear wipes every PIN and the recovery hash with a single entry. Contacts can be added
// and changed but never removed or renumbered. Each test starts from a fresh Books and reads
// audit_log from a mark taken before its writes.
const std::string kSaveProfile =
    "INSERT INTO organisation (id, name_gu, name_en, addr_gu, addr_en, city_gu, city_en, pin, phone1, phone2, email, "
    "reg_no, pan, g80, sign_gu, sign_en, updated_at, logo, short_name) VALUES (1, $1, $2, $3, $4, $5, $6, $7, $8, $9, "
    "$10, $11, $12, $13, $14, $15, $16, $17, $18) ON CONFLICT (id) DO UPDATE SET name_gu = excluded.name_gu, "
    "name_en = excluded.name_en, addr_gu = excluded.addr_gu, addr_en = excluded.addr_en, city_gu = excluded.city_gu, "
    "city_en = excluded.city_en, pin = excluded.pin, phone1 = excluded.phone1, phone2 = excluded.phone2, "
    "email = excluded.email, reg_no = excluded.reg_no, pan = excluded.pan, g80 = excluded.g80, "
    "sign_gu = excluded.sign_gu, sign_en = excluded.sign_en, updated_at = excluded.updated_at, logo = excluded.logo, "
    "short_name = excluded.short_name";

// The 18 values follow the column order of kSaveProfile, from $1 name_gu to $18 short_name.
// Because the statement upserts row 1 and overwrites every column on conflict, each call rewrites
// the whole profile, and only updated_at and logo vary between calls.
json profile(const std::string& updated_at, const json& logo) {
  return {"ગામ પાણી ટ્રસ્ટ",
          "Village Water Supply Trust",
          "",
          "Main road",
          "",
          "Anand",
          "388001",
          "9876543210",
          "",
          "trust@example.org",
          "E/123/Anand",
          "AAATV1234C",
          "",
          "મંત્રી-મેનેજર",
          "SECRETARY-MANAGER",
          updated_at,
          logo,
          "VWST"};
}

TEST(OrganisationAudit, LogsRealChangesAndNeverThePicture) {
  Books b;
  long long mark = b.last_audit_id();
  b.exec(kSaveProfile, profile("2024-04-01T10:00:00", nullptr));
  // The create entry carries only a summary of the profile, with has_logo 0 reported in place of
  // the logo.
  EXPECT_EQ(b.audit_since(mark), json::parse(R"([{"user_id":1,"action":"create","entity":"organisation",
      "entity_id":"1","old_json":null,"new_json":{"name_gu":"ગામ પાણી ટ્રસ્ટ","name_en":"Village Water Supply Trust",
      "short_name":"VWST","city_gu":"","city_en":"Anand","has_logo":0}}])"));

  // The mark is not moved again, so the read further down covers this save and the two after it.
  // This save must add nothing.
  mark = b.last_audit_id();
  b.exec(kSaveProfile, profile("2024-04-02T10:00:00", nullptr));
  EXPECT_EQ(b.audit_since(mark), json::array()) << "only updated_at moved";

  // A short PNG data URL. The literal text base64 in its prefix is what the audit_log search below
  // looks for.
  const std::string logo = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk";
  b.exec(kSaveProfile, profile("2024-04-03T10:00:00", logo));
  b.exec(kSaveProfile, profile("2024-04-04T10:00:00", nullptr));
  json entries = b.audit_since(mark);
  // Adding the logo and removing it again both count as real changes, even though every text field
  // stays the same.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["action"], "update");
  EXPECT_EQ(entries[0]["old_json"]["has_logo"], 0);
  EXPECT_EQ(entries[0]["new_json"]["has_logo"], 1);
  EXPECT_EQ(entries[0]["new_json"]["logo_changed"], 1);
  EXPECT_EQ(entries[1]["new_json"]["has_logo"], 0);
  EXPECT_EQ(entries[1]["new_json"]["logo_changed"], 1);
  // The removal entry carries pin, which the create summary does not, so update entries hold more
  // profile fields than the create entry.
  EXPECT_EQ(entries[1]["new_json"]["pin"], "388001");
  // Neither side of an entry holds the picture: there is no logo key, and no audit row anywhere
  // contains the data URL's text.
  EXPECT_FALSE(entries[0]["old_json"].contains("logo"));
  EXPECT_EQ(b.count("SELECT count(*) FROM audit_log WHERE old_json LIKE '%base64%' OR new_json LIKE '%base64%'"), 0);
  b.expect_sound();
}

// Inserts one user_mirror row per element of the JSON array passed as $1, pulling each field by
// name. A missing key gives NULL through json_extract.
const std::string kMirror =
    "INSERT INTO user_mirror (id, name, login, role, active, lang) SELECT json_extract(value, '$.id'), "
    "json_extract(value, '$.name'), json_extract(value, '$.login'), json_extract(value, '$.role'), "
    "json_extract(value, '$.active'), json_extract(value, '$.lang') FROM json_each($1)";
// Reads back every user row in id order, including the PIN columns that the mirror never supplies.
const std::string kUsers =
    "SELECT id, name, login, role, pin_hash, active, must_change_pin, lang FROM user ORDER BY id";

TEST(UserMirror, CopiesUsersAndSetsAClashingLoginAside) {
  Books b;
  // A user restored from an old backup still holds the login 'kiran'.
  b.exec(
      "INSERT INTO user (id, name, login, role, pin_hash, must_change_pin, created_at) VALUES "
      "(3, 'Old Kiran', 'kiran', 'dataEntry', 'pbkdf2-sha256$600000$c2FsdA==$a2V5', 1, '2022-01-01T10:00:00')");
  // Taken after the restored user is written, so only the mirror writes are checked for audit
  // entries.
  long long mark = b.last_audit_id();
  b.exec(kMirror, {json::parse(R"([
    {"id":1,"name":"Asha Patel","login":"asha","role":"admin","active":1,"lang":"gu"},
    {"id":2,"name":"Bhavin","login":"bhavin","role":"manager","active":0,"lang":"gu"},
    {"id":4,"name":"Kiran","login":"kiran","role":"dataEntry","active":1,"lang":"en"}])")
                       .dump()});
  // The same through plain values, where the id arrives as a real number.
  b.exec("INSERT INTO user_mirror (id, name, login, role, active, lang) VALUES ($1, $2, $3, $4, $5, $6)",
         {5, "Meena", "meena", "manager", 1, "en"});

  // Every mirrored user gets pin_hash '!' and must_change_pin 0. The older holder of 'kiran' keeps
  // its PIN but is renamed kiran#3, with its own id appended, so that id 4 can take the plain
  // login. Its lang reads gu although none was given.
  EXPECT_EQ(b.rows(kUsers), json::parse(R"([
    {"id":1,"name":"Asha Patel","login":"asha","role":"admin","pin_hash":"!","active":1,"must_change_pin":0,"lang":"gu"},
    {"id":2,"name":"Bhavin","login":"bhavin","role":"manager","pin_hash":"!","active":0,"must_change_pin":0,"lang":"gu"},
    {"id":3,"name":"Old Kiran","login":"kiran#3","role":"dataEntry","pin_hash":"pbkdf2-sha256$600000$c2FsdA==$a2V5",
     "active":1,"must_change_pin":1,"lang":"gu"},
    {"id":4,"name":"Kiran","login":"kiran","role":"dataEntry","pin_hash":"!","active":1,"must_change_pin":0,"lang":"en"},
    {"id":5,"name":"Meena","login":"meena","role":"manager","pin_hash":"!","active":1,"must_change_pin":0,"lang":"en"}
  ])"));
  // Mirroring writes no audit entries at all.
  EXPECT_EQ(b.audit_since(mark), json::array());
  // created_at is filled in by the books file itself, in the form YYYY-MM-DDTHH:MM:SS.
  EXPECT_EQ(
      b.rows("SELECT created_at GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'"
             " AS ok FROM user WHERE id = 5"),
      json::parse(R"([{"ok":1}])"));

  // The last admin may be switched off here: that rule lives in the system file.
  b.exec(kMirror, {json::parse(R"([{"id":1,"name":"Asha Patel","login":"asha","role":"admin","active":0,
                                    "lang":"gu"}])")
                       .dump()});
  // The mirror has switched user 1 off even though it is an admin.
  EXPECT_EQ(b.count("SELECT active FROM user WHERE id = 1"), 0);
  // A role outside admin, manager and dataEntry makes the whole mirror statement fail with the
  // CHECK message.
  EXPECT_EQ(b.error(kMirror, {json::parse(R"([{"id":6,"name":"X","login":"x","role":"owner","active":1,
                                                "lang":"en"}])")
                                  .dump()}),
            db_error("CHECK constraint failed: role IN ('admin', 'manager', 'dataEntry')"));
  b.expect_sound();
}

TEST(UserPinsClear, ClearsOldPinsOnceWithOneEntry) {
  Books b;
  b.exec(
      "INSERT INTO user (id, name, login, role, pin_hash, must_change_pin, created_at) VALUES "
      "(3, 'Kiran', 'kiran', 'dataEntry', 'pbkdf2-sha256$600000$c2FsdA==$a2V5', 1, '2022-01-01T10:00:00'), "
      "(4, 'Meena', 'meena', 'manager', 'pbkdf2-sha256$600000$c2FsdA==$b2V5', 0, '2022-01-01T10:00:00')");
  b.exec("INSERT INTO setting (key, value) VALUES ('recovery.hash', 'pbkdf2-sha256$600000$c2FsdA==$cmVj')");
  long long mark = b.last_audit_id();
  // Two clears a day apart, run against two users with hashes and a stored recovery hash.
  for (const char* at : {"2025-01-01T09:00:00", "2025-01-02T09:00:00"}) {
    b.exec("INSERT INTO user_pins_clear (at) VALUES ($1)", {at});
  }
  // Only the first clear is logged, with no user, the database as entity and a count of 2. The
  // second clear adds no entry.
  EXPECT_EQ(
      b.rows("SELECT at, user_id, action, entity, entity_id, old_json, new_json FROM audit_log WHERE id > $1", {mark}),
      json::parse(R"([{"at":"2025-01-01T09:00:00","user_id":null,"action":"split","entity":"database",
                             "entity_id":null,"old_json":null,"new_json":"{\"pins_cleared\":2}"}])"));
  // After the clears, no user has a hash or is asked to change a PIN.
  EXPECT_EQ(b.count("SELECT count(*) FROM user WHERE pin_hash <> '!' OR must_change_pin <> 0"), 0);
  // The recovery hash is removed along with the PINs.
  EXPECT_EQ(b.count("SELECT count(*) FROM setting WHERE key = 'recovery.hash'"), 0);
  // Exactly one session.user_id setting remains after the clears.
  EXPECT_EQ(b.count("SELECT count(*) FROM setting WHERE key = 'session.user_id'"), 1);
}

// Eight values in the order given. id, active and created_at are left to the books file.
const std::string kAddContact =
    "INSERT INTO contact (name, role, role_title, phone1, phone2, email, address, note) VALUES ($1, $2, $3, $4, $5, "
    "$6, $7, $8)";
// One contact, used as setup by the guard cases and as the first write of the logging test. It
// gets id 1 in a fresh file.
const Step kContact{kAddContact, {"Ramesh Shah", "treasurer", "", "98250 12345", "", "", "Anand", ""}};

// Deleting a contact and REPLACE give the same refusal, since REPLACE deletes a conflicting row
// before inserting. An update that sets id to its own value passes and its note still lands, so
// the guard reacts to a changed id, not to the id column being named.
TEST(BooksContacts, GuardsRefuseDeletingReplacingAndRenumbering) {
  run_cases({
      {"delete", {kContact}, {"DELETE FROM contact WHERE id = 1"}, "a contact person is made inactive, not deleted"},
      {"replace",
       {kContact},
       {"REPLACE INTO contact (id, name) VALUES (1, 'Someone')"},
       "a contact person is made inactive, not deleted"},
      {"new id", {kContact}, {"UPDATE contact SET id = 5 WHERE id = 1"}, "a contact id cannot be changed"},
      {"the same id",
       {kContact},
       {"UPDATE contact SET id = 1, note = 'n' WHERE id = 1"},
       "",
       "SELECT id, note FROM contact",
       json::parse(R"([{"id":1,"note":"n"}])")},
      {"blank name",
       {},
       {kAddContact, {"   ", "other", "", "", "", "", "", ""}},
       "CHECK constraint failed: length(trim(name)) BETWEEN 1 AND 80"},
      {"unknown role",
       {},
       {kAddContact, {"A", "chairman", "", "", "", "", "", ""}},
       "CHECK constraint failed: role IN ('president', 'vicePresident', 'secretary', 'jointSecretary', 'treasurer', "
       "'trustee', 'member', 'accountant', 'staff', 'other')"},
      {"phone of 31",
       {},
       {kAddContact, {"A", "other", "", std::string(31, '9'), "", "", "", ""}},
       "CHECK constraint failed: length(phone1) <= 30"},
  });
}

// Five writes give four entries. A change of updated_at alone is not logged, and flipping active
// is logged as deactivate or activate rather than update.
TEST(BooksContacts, ChangesAreLoggedButUpdatedAtAloneIsNot) {
  Books b;
  long long mark = b.last_audit_id();
  b.exec(kContact.sql, kContact.values);
  b.exec("UPDATE contact SET updated_at = '2025-01-01T10:00:00' WHERE id = 1");
  b.exec("UPDATE contact SET phone2 = '02692 123456', updated_at = '2025-01-02T10:00:00' WHERE id = 1");
  b.exec("UPDATE contact SET active = 0, updated_at = '2025-01-03T10:00:00' WHERE id = 1");
  b.exec("UPDATE contact SET active = 1, updated_at = '2025-01-04T10:00:00' WHERE id = 1");
  json entries = b.audit_since(mark);
  ASSERT_EQ(entries.size(), 4u);
  // The create entry lists every contact field with active 1, but no id column or timestamps.
  EXPECT_EQ(entries[0], json::parse(R"({"user_id":1,"action":"create","entity":"contact","entity_id":"1",
      "old_json":null,"new_json":{"name":"Ramesh Shah","role":"treasurer","role_title":"","phone1":"98250 12345",
      "phone2":"","email":"","address":"Anand","note":"","active":1}})"));
  EXPECT_EQ(entries[1]["action"], "update");
  EXPECT_EQ(entries[1]["old_json"]["phone2"], "");
  EXPECT_EQ(entries[1]["new_json"]["phone2"], "02692 123456");
  EXPECT_EQ(entries[2]["action"], "deactivate");
  EXPECT_EQ(entries[3]["action"], "activate");
  // created_at is filled in on insert, in the same form as for users.
  EXPECT_EQ(
      b.rows("SELECT created_at GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'"
             " AS ok FROM contact"),
      json::parse(R"([{"ok":1}])"));
  b.expect_sound();
}

}  // namespace
}  // namespace nivakha::test
