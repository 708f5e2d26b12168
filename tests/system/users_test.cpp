// Users of the system file: what each change writes to the audit log, and
// the rule that the PC keeps at least one active admin.
#include <gtest/gtest.h>

#include "system_fixture.h"

namespace nivakha::test {
namespace {

// Asha (1) is the only admin and the acting user; Bhavin (2) is a manager.
void two_users(Channel& ch) {
  // Opening a new file gives an empty user table, so Asha gets id 1 and Bhavin gets id 2, as the
  // cases below assume.
  ch.open("system");
  add_user(ch, "Asha", "asha", "admin");
  add_user(ch, "Bhavin", "bhavin", "manager");
  // The session row makes Asha the acting user, and her id is what the audit entries record as
  // user_id.
  set_session(ch, 1);
}

// The JSON an entry keeps of a user: name, role and the two flags.
std::string user_json(const std::string& name, const std::string& role, int active, int must_change_pin) {
  // ordered_json keeps the keys in the order name, role, active, must_change_pin, so the dumped
  // text compares equal to the stored entry only in that order.
  return nlohmann::ordered_json(
             {{"name", name}, {"role", role}, {"active", active}, {"must_change_pin", must_change_pin}})
      .dump();
}
// bhavin(1, 0) is Bhavin's state straight after two_users: active, with no forced PIN change.
std::string bhavin(int active, int must_change_pin) { return user_json("Bhavin", "manager", active, must_change_pin); }

// Each case is one change to user 2 plus the single audit entry expected from it, or none.
struct AuditCase {
  std::string name;
  std::string setup;  // run before the change, "" for none
  std::string statement;
  std::string values;  // JSON array, bound as the client binds them
  std::string action;  // "" when nothing is logged
  std::string old_json;
  std::string new_json;
  // The default 1 is Asha, the session user. The last case sets nullptr because it removes the
  // session row and expects JSON null.
  json user_id = 1;
};

// Parameters are bound in the order hash, flag, id. Whether the flag moves from 0 to 1 or from 1
// to 0 decides between pin_reset and pin_change.
const std::string kSetPin = "UPDATE user SET pin_hash = $1, must_change_pin = $2 WHERE id = $3";
const std::string kSetActive = "UPDATE user SET active = $1 WHERE id = $2";

// Writing the same hash and flag again logs nothing. When a single statement changes both active
// and the PIN, the action is the activation one, while new_json still shows must_change_pin 1.
const AuditCase kAuditCases[] = {
    {"language alone is not logged", "", "UPDATE user SET lang = $1 WHERE id = $2", R"(["gu", 2])", "", "", ""},
    {"login alone is not logged", "", "UPDATE user SET login = $1 WHERE id = $2", R"(["bhavin.p", 2])", "", "", ""},
    {"the same PIN hash and flag again", "UPDATE user SET pin_hash = 'same' WHERE id = 2", kSetPin, R"(["same", 0, 2])",
     "", "", ""},
    {"temporary PIN set by an admin", "", kSetPin, R"(["pbkdf2-sha256$1$a$b", 1, 2])", "pin_reset", bhavin(1, 0),
     bhavin(1, 1)},
    {"own PIN change after a temporary one", "UPDATE user SET must_change_pin = 1 WHERE id = 2", kSetPin,
     R"(["pbkdf2-sha256$1$a$b", 0, 2])", "pin_change", bhavin(1, 1), bhavin(1, 0)},
    {"deactivate", "", kSetActive, "[0, 2]", "deactivate", bhavin(1, 0), bhavin(0, 0)},
    {"activate", "UPDATE user SET active = 0 WHERE id = 2", kSetActive, "[1, 2]", "activate", bhavin(0, 0),
     bhavin(1, 0)},
    {"activation wins over a PIN change in the same statement", "",
     "UPDATE user SET active = 0, pin_hash = 'other', must_change_pin = 1 WHERE id = 2", "[]", "deactivate",
     bhavin(1, 0), bhavin(0, 1)},
    {"must-change flag alone is an update", "", "UPDATE user SET must_change_pin = 1 WHERE id = 2", "[]", "update",
     bhavin(1, 0), bhavin(1, 1)},
    {"rename", "", "UPDATE user SET name = 'Bhavin Patel' WHERE id = 2", "[]", "update", bhavin(1, 0),
     user_json("Bhavin Patel", "manager", 1, 0)},
    {"new role", "", "UPDATE user SET role = 'dataEntry' WHERE id = 2", "[]", "update", bhavin(1, 0),
     user_json("Bhavin", "dataEntry", 1, 0)},
    {"without a signed-in user the entry names nobody", "DELETE FROM setting WHERE key = 'session.user_id'", kSetActive,
     "[0, 2]", "deactivate", bhavin(1, 0), bhavin(0, 0), nullptr},
};

// Each case gets a fresh channel, so no case sees rows or entries left by another.
TEST(UserAudit, EachChangeWritesItsEntry) {
  for (const AuditCase& c : kAuditCases) {
    SCOPED_TRACE(c.name);
    Channel ch;
    two_users(ch);
    // The setup runs before the mark is taken, so any entry it writes is not counted against the
    // case.
    if (!c.setup.empty()) ch.execute("system", c.setup);
    const std::int64_t mark = last_audit_id(ch);
    // The values text is parsed and bound by position; "[]" is used for statements with no
    // parameters.
    ch.execute("system", c.statement, json::parse(c.values));
    json expected = json::array();
    // An empty action leaves the expected array empty, so any entry the change writes makes the
    // case fail.
    if (!c.action.empty()) {
      expected.push_back({{"user_id", c.user_id},
                          {"action", c.action},
                          {"entity", "user"},
                          {"entity_id", "2"},
                          {"old_json", c.old_json},
                          {"new_json", c.new_json}});
    }
    EXPECT_EQ(audit_since(ch, mark), expected);
  }
}

TEST(UserAudit, ANewUserIsLoggedWithItsLogin) {
  Channel ch;
  two_users(ch);
  const std::int64_t mark = last_audit_id(ch);
  // The new user gets id 3, which becomes the entry's entity_id. The create entry's new_json holds
  // the login but not the PIN hash.
  add_user(ch, "Chirag", "chirag", "dataEntry");
  EXPECT_EQ(audit_since(ch, mark), json::parse(R"([{"user_id": 1, "action": "create", "entity": "user",
      "entity_id": "3", "old_json": null,
      "new_json": "{\"name\":\"Chirag\",\"login\":\"chirag\",\"role\":\"dataEntry\",\"active\":1}"}])"));
}

// The fields are C strings, so the test treats a field as empty when its first character is '\0'.
struct GuardCase {
  const char* name;
  const char* setup;  // "" for none
  const char* statement;
  const char* error;  // "" when the change is allowed
};

// This is the rule's message as the database returns it; the test compares it after the kDbError
// prefix.
const char* const kLastAdmin = "at least one active admin is needed";

// The case with both of two admins in one statement is refused, even though, as the next case
// shows, either row changed alone would be allowed.
const GuardCase kLastAdminCases[] = {
    {"the only admin made inactive", "", "UPDATE user SET active = 0 WHERE id = 1", kLastAdmin},
    {"the only admin made a manager", "", "UPDATE user SET role = 'manager' WHERE id = 1", kLastAdmin},
    {"an inactive admin does not count", "UPDATE user SET role = 'admin', active = 0 WHERE id = 2",
     "UPDATE user SET active = 0 WHERE id = 1", kLastAdmin},
    {"both of two admins in one statement", "UPDATE user SET role = 'admin' WHERE id = 2",
     "UPDATE user SET active = 0 WHERE role = 'admin'", kLastAdmin},
    {"one of two admins made inactive", "UPDATE user SET role = 'admin' WHERE id = 2",
     "UPDATE user SET active = 0 WHERE id = 1", ""},
    {"one of two admins made a manager", "UPDATE user SET role = 'admin' WHERE id = 2",
     "UPDATE user SET role = 'manager' WHERE id = 1", ""},
    {"an inactive admin may become a manager", "UPDATE user SET role = 'admin', active = 0 WHERE id = 2",
     "UPDATE user SET role = 'manager' WHERE id = 2", ""},
    {"the only admin may change PIN and name", "",
     "UPDATE user SET pin_hash = 'x', must_change_pin = 1, name = 'Asha P' WHERE id = 1", ""},
};

TEST(UserLastAdmin, ThePcKeepsAnActiveAdmin) {
  for (const GuardCase& c : kLastAdminCases) {
    SCOPED_TRACE(c.name);
    Channel ch;
    two_users(ch);
    if (*c.setup != '\0') ch.execute("system", c.setup);
    // The snapshot is taken after the setup, so only the effect of the statement under test is
    // compared.
    const std::string before = snapshot(ch);
    if (*c.error == '\0') {
      // Each allowed statement touches exactly one row, hence rowsAffected is 1.
      EXPECT_EQ(ch.execute("system", c.statement)["rowsAffected"], 1);
    } else {
      EXPECT_EQ(ch.execute_error("system", c.statement), kDbError + c.error);
      // The snapshot covers audit_log as well, so no entry from the refused update may remain.
      EXPECT_EQ(snapshot(ch), before) << "nothing of the refused statement remains";
    }
  }
}

}  // namespace
}  // namespace nivakha::test
