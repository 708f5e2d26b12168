// Access per organisation and the organisation files: what each change logs,
// and the rule that every organisation keeps an active admin row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_fixture.h"

namespace nivakha::test {
namespace {

// The client's one statement to give, change or switch off access.
const std::string kGive =
    "INSERT INTO user_access (user_id, organisation_file_id, role, active) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (user_id, organisation_file_id) DO UPDATE SET role = excluded.role, active = excluded.active "
    "WHERE user_access.role IS NOT excluded.role OR user_access.active IS NOT excluded.active";

// The grant of the first organisation to users without any access row, sent
// at every start-up.
const std::string kFirstOrganisation =
    "INSERT INTO user_access (user_id, organisation_file_id, role, active) "
    "SELECT u.id, (SELECT min(id) FROM organisation_file), u.role, u.active FROM user u "
    "WHERE EXISTS (SELECT 1 FROM organisation_file) "
    "AND NOT EXISTS (SELECT 1 FROM user_access a WHERE a.user_id = u.id)";

// Asha (1) is admin of Trust A (1) and Trust B (2) and the acting user;
// Bhavin (2) is manager in Trust A; Chirag (3) has no access yet.
void two_organisations(Channel& ch) {
  // Users get ids 1 to 3 in the order added, which the kGive values below rely on.
  ch.open("system");
  add_user(ch, "Asha", "asha", "admin");
  add_user(ch, "Bhavin", "bhavin", "manager");
  add_user(ch, "Chirag", "chirag", "dataEntry");
  // The acting user 1 is the user_id that every audit entry in these tests carries.
  set_session(ch, 1);
  // Trust A is added first and takes id 1, the lowest, which kFirstOrganisation later picks.
  add_organisation(ch, "vahro.db", "Trust A");
  add_organisation(ch, "org-002.db", "Trust B");
  // After these grants Asha holds the only active admin row in each organisation.
  ch.execute("system", kGive, {1, 1, "admin", 1});
  ch.execute("system", kGive, {1, 2, "admin", 1});
  ch.execute("system", kGive, {2, 1, "manager", 1});
}

// One statement run on a fresh two_organisations channel, with the audit entries it must leave.
struct AuditCase {
  std::string name;
  std::string statement;
  json values;
  json expected;  // the entries written, oldest first
};

// Builds an audit entry as audit_since returns it; for access the entity_id is user@organisation,
// so "3@1" is Chirag in Trust A.
json entry(const std::string& action, const std::string& entity, const std::string& id, const json& old_json,
           const json& new_json) {
  return {{"user_id", 1},    {"action", action},     {"entity", entity},
          {"entity_id", id}, {"old_json", old_json}, {"new_json", new_json}};
}

TEST(AccessAudit, EachChangeWritesItsEntry) {
  // An update keeps only role and active in old_json. Sending an identical row again, or an update
  // that changes nothing, writes no entry, since kGive's WHERE skips the conflict update and only
  // real changes are logged.
  const AuditCase cases[] = {
      {"access given",
       kGive,
       {3, 1, "dataEntry", 1},
       json::array({entry("grant", "access", "3@1", nullptr,
                          R"({"user":"Chirag","organisation":"Trust A","role":"dataEntry","active":1})")})},
      {"access given switched off",
       kGive,
       {3, 2, "manager", 0},
       json::array({entry("grant", "access", "3@2", nullptr,
                          R"({"user":"Chirag","organisation":"Trust B","role":"manager","active":0})")})},
      {"the same row sent again", kGive, {2, 1, "manager", 1}, json::array()},
      {"a new role",
       kGive,
       {2, 1, "admin", 1},
       json::array({entry("update", "access", "2@1", R"({"role":"manager","active":1})",
                          R"({"user":"Bhavin","organisation":"Trust A","role":"admin","active":1})")})},
      {"switched off, role kept",
       kGive,
       {2, 1, "manager", 0},
       json::array({entry("update", "access", "2@1", R"({"role":"manager","active":1})",
                          R"({"user":"Bhavin","organisation":"Trust A","role":"manager","active":0})")})},
      {"an update that changes nothing", "UPDATE user_access SET role = role, active = active", json::array(),
       json::array()},
      {"first organisation for users without access", kFirstOrganisation, json::array(),
       json::array({entry("grant", "access", "3@1", nullptr,
                          R"({"user":"Chirag","organisation":"Trust A","role":"dataEntry","active":1})")})},
      {"a new organisation file",
       "INSERT INTO organisation_file (file, name, added_at) VALUES ($1, $2, $3)",
       {"org-003.db", "Trust C", "2025-04-02T09:00:00"},
       json::array({entry("create", "organisation_file", "3", nullptr, R"({"file":"org-003.db","name":"Trust C"})")})},
      {"a file already listed",
       "INSERT INTO organisation_file (file, added_at) VALUES ($1, $2) ON CONFLICT (file) DO NOTHING",
       {"org-002.db", "2025-04-02T09:00:00"},
       json::array()},
      {"the listed name kept in step",
       "UPDATE organisation_file SET name = $1 WHERE id = $2 AND name IS NOT $1",
       {"Trust B (Anand)", 2},
       json::array()},
  };
  for (const AuditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Channel per case keeps one case's change out of the next.
    Channel ch;
    two_organisations(ch);
    // Setup writes entries of its own; mark leaves them out, so only the statement's entries are
    // compared.
    const std::int64_t mark = last_audit_id(ch);
    ch.execute("system", c.statement, c.values);
    // The whole array is compared, so an extra or missing entry fails the case just as a wrong
    // field does.
    EXPECT_EQ(audit_since(ch, mark), c.expected);
  }
}

TEST(AccessAudit, AnUnchangedRowIsNotTouched) {
  Channel ch;
  two_organisations(ch);
  // kGive's WHERE skips an identical row, so rowsAffected is 0; changing only active makes it 1.
  EXPECT_EQ(ch.execute("system", kGive, {2, 1, "manager", 1})["rowsAffected"], 0);
  EXPECT_EQ(ch.execute("system", kGive, {2, 1, "manager", 0})["rowsAffected"], 1);
}

struct GuardCase {
  std::string name;
  std::vector<std::string> setup;
  std::string statement;
  json values;
  std::string error;  // "" when the change is allowed
};

const std::string kLastAdmin = "at least one active admin is needed in each organisation";

TEST(AccessLastAdmin, EveryOrganisationKeepsAnActiveAdminRow) {
  // Each organisation is checked on its own, and against the statement's whole result. Switching
  // off both admin rows of Trust A in one update is refused, although either row alone would leave
  // the other. Moving Asha's Trust B row to Trust C leaves Trust B without one. Making a user
  // inactive passes, because the rule counts user_access rows, not the user table.
  const GuardCase cases[] = {
      // Asha is admin of Trust B as well; that does not help Trust A.
      {"the only admin row switched off", {}, kGive, {1, 1, "admin", 0}, kLastAdmin},
      {"the only admin row made manager", {}, kGive, {1, 1, "manager", 1}, kLastAdmin},
      {"an admin row switched off does not count",
       {"UPDATE user_access SET role = 'admin', active = 0 WHERE user_id = 2"},
       kGive,
       {1, 1, "admin", 0},
       kLastAdmin},
      {"both admin rows in one statement",
       {"UPDATE user_access SET role = 'admin' WHERE user_id = 2"},
       "UPDATE user_access SET active = 0 WHERE organisation_file_id = 1",
       json::array(),
       kLastAdmin},
      {"the only admin row moved to another organisation",
       {"INSERT INTO organisation_file (file, name, added_at) VALUES ('org-003.db', 'Trust C', 'x')"},
       "UPDATE user_access SET organisation_file_id = 3 WHERE user_id = 1 AND organisation_file_id = 2",
       json::array(),
       kLastAdmin},
      {"one of two admin rows switched off",
       {"UPDATE user_access SET role = 'admin' WHERE user_id = 2"},
       kGive,
       {1, 1, "admin", 0},
       ""},
      {"one of two admin rows made dataEntry",
       {"UPDATE user_access SET role = 'admin' WHERE user_id = 2"},
       kGive,
       {1, 1, "dataEntry", 1},
       ""},
      {"a manager switched off", {}, kGive, {2, 1, "manager", 0}, ""},
      {"the user of the only admin row made inactive",
       {"UPDATE user SET role = 'admin' WHERE id = 2"},
       "UPDATE user SET active = 0 WHERE id = 1",
       json::array(),
       ""},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    Channel ch;
    two_organisations(ch);
    // Setup runs through execute, so a failing setup statement is reported as well.
    for (const std::string& statement : c.setup) ch.execute("system", statement);
    // After a refusal the snapshot must match this one, so a refused multi-row update leaves none
    // of its rows changed.
    const std::string before = snapshot(ch);
    if (c.error.empty()) {
      // Each allowed statement here changes exactly one row.
      EXPECT_EQ(ch.execute("system", c.statement, c.values)["rowsAffected"], 1);
    } else {
      // The expected text is kDbError followed by the rule's message.
      EXPECT_EQ(ch.execute_error("system", c.statement, c.values), kDbError + c.error);
      EXPECT_EQ(snapshot(ch), before) << "nothing of the refused statement remains";
    }
  }
}

// A user added while no access row exists for them gets the organisation
// with the lowest id at the next start-up, in their own role and flag.
TEST(AccessFirstOrganisation, OnlyUsersWithoutAnyRowAreGiven) {
  Channel ch;
  two_organisations(ch);
  // Dipa becomes user 4 and is switched off in the user table before the grant runs.
  add_user(ch, "Dipa", "dipa", "manager");
  ch.execute("system", "UPDATE user SET active = 0 WHERE id = 4");
  // Only Chirag and Dipa lack any access row, so 2 rows. Each gets organisation 1, the lowest id,
  // with the role and active flag of their user row, hence Dipa's active 0.
  EXPECT_EQ(ch.execute("system", kFirstOrganisation)["rowsAffected"], 2);
  EXPECT_EQ(ch.select("system",
                      "SELECT user_id, organisation_file_id, role, active FROM user_access "
                      "ORDER BY organisation_file_id, user_id"),
            json::parse(R"([{"user_id": 1, "organisation_file_id": 1, "role": "admin", "active": 1},
                            {"user_id": 2, "organisation_file_id": 1, "role": "manager", "active": 1},
                            {"user_id": 3, "organisation_file_id": 1, "role": "dataEntry", "active": 1},
                            {"user_id": 4, "organisation_file_id": 1, "role": "manager", "active": 0},
                            {"user_id": 1, "organisation_file_id": 2, "role": "admin", "active": 1}])"));
  // Every user now has a row, so NOT EXISTS excludes them all.
  EXPECT_EQ(ch.execute("system", kFirstOrganisation)["rowsAffected"], 0) << "the second start-up gives nothing";
  expect_sound(ch);
}

}  // namespace
}  // namespace nivakha::test
