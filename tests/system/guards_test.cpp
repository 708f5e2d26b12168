// Nothing in the system file is hard-deleted: DELETE, and REPLACE (whose
// conflict resolution deletes the row it replaces), are refused for every
// table that carries history, and a refused statement leaves nothing behind.
#include <gtest/gtest.h>

#include "system_fixture.h"

namespace nivakha::test {
namespace {

// Users 1 and 2 with access to organisation 1, user 3 and organisation 2
// referenced by nothing (so no foreign key could refuse in the guard's
// place), one contact and a few audit entries.
void populated(Channel& ch) {
  // Users 1 to 3, organisations 1 and 2 and contact 1 are the ids the refusal statements name.
  ch.open("system");
  add_user(ch, "Asha", "asha", "admin");
  add_user(ch, "Bhavin", "bhavin", "manager");
  add_user(ch, "Chirag", "chirag", "dataEntry");
  set_session(ch, 1);
  add_organisation(ch, "vahro.db", "Trust A");
  add_organisation(ch, "org-002.db", "Trust B");
  ch.execute("system",
             "INSERT INTO user_access (user_id, organisation_file_id, role, active) VALUES (1, 1, 'admin', 1)");
  ch.execute("system",
             "INSERT INTO user_access (user_id, organisation_file_id, role, active) VALUES (2, 1, 'manager', 1)");
  // The contact is in organisation 1, so organisation 2 stays unreferenced.
  ch.execute("system", "INSERT INTO contact (organisation_file_id, name, role) VALUES (1, 'Ravi', 'treasurer')");
}

struct RefusalCase {
  const char* name;
  const char* statement;
  const char* message;
};

// Each message is matched exactly after kDbError, so any change to a guard's wording must be made
// here as well.
const char* const kUsers = "users are deactivated, not deleted";
const char* const kAudit = "the audit log is append-only";
const char* const kOrganisations = "organisations are archived, not deleted";
const char* const kAccess = "access is switched off, not deleted";
const char* const kContact = "a contact person is made inactive, not deleted";

// Every form of REPLACE (REPLACE INTO, INSERT OR REPLACE, UPDATE OR REPLACE) removes the row it
// conflicts with, by id or by a unique column such as login or file. User 3 and organisation 2 are
// those rows here. Audit entries also refuse an UPDATE.
const RefusalCase kRefusals[] = {
    {"delete a user", "DELETE FROM user WHERE id = 3", kUsers},
    {"replace a user by id",
     "REPLACE INTO user (id, name, login, role, pin_hash, created_at) VALUES (3, 'C', 'chirag', 'admin', 'h', 'x')",
     kUsers},
    {"insert a user over another's login",
     "INSERT OR REPLACE INTO user (name, login, role, pin_hash, created_at) VALUES ('C', 'chirag', 'admin', 'h', 'x')",
     kUsers},
    {"rename a login over another's", "UPDATE OR REPLACE user SET login = 'chirag' WHERE id = 2", kUsers},
    {"delete audit entries", "DELETE FROM audit_log", kAudit},
    {"change an audit entry", "UPDATE audit_log SET action = 'nothing' WHERE id = 1", kAudit},
    {"replace an audit entry",
     "REPLACE INTO audit_log (id, at, action, entity) VALUES (1, '2025-01-01T00:00:00', 'nothing', 'user')", kAudit},
    {"delete an organisation file", "DELETE FROM organisation_file WHERE id = 2", kOrganisations},
    {"replace an organisation file by name",
     "INSERT OR REPLACE INTO organisation_file (file, added_at) VALUES ('org-002.db', 'x')", kOrganisations},
    {"delete an access row", "DELETE FROM user_access WHERE user_id = 2", kAccess},
    {"replace an access row",
     "REPLACE INTO user_access (user_id, organisation_file_id, role, active) VALUES (2, 1, 'dataEntry', 1)", kAccess},
    {"delete a contact", "DELETE FROM contact", kContact},
    {"replace a contact", "REPLACE INTO contact (id, name) VALUES (1, 'Ravi')", kContact},
};

TEST(SystemGuards, NothingIsHardDeleted) {
  Channel ch;
  populated(ch);
  // All the cases share one channel. Each one must leave the snapshot unchanged, so every case
  // still starts from the populated state.
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    const std::string before = snapshot(ch);
    EXPECT_EQ(ch.execute_error("system", c.statement), kDbError + c.message);
    EXPECT_EQ(snapshot(ch), before);
  }
  expect_sound(ch);
}

TEST(SystemGuards, AnOrganisationIsArchivedInstead) {
  Channel ch;
  populated(ch);
  const std::int64_t mark = last_audit_id(ch);
  // Archiving is an UPDATE of the archived flag, which the guards allow.
  EXPECT_EQ(ch.execute("system", "UPDATE organisation_file SET archived = 1 WHERE id = 2")["rowsAffected"], 1);
  EXPECT_EQ(ch.select("system", "SELECT id FROM organisation_file WHERE archived = 0"), json::parse(R"([{"id": 1}])"));
  EXPECT_EQ(audit_since(ch, mark), json::array()) << "only a new organisation file is logged";
}

}  // namespace
}  // namespace nivakha::test
