// Contact persons in the system file: the audit action each change writes
// with the trust it concerns, and the guards that keep a person in their
// trust and a deleted person as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_fixture.h"

namespace nivakha::test {
namespace {

// The client's statements.
const std::string kAdd =
    "INSERT INTO contact (organisation_file_id, name, role, role_title, phone1, phone2, email, address, note) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)";
// kChange matches a row only by its id, its current trust ($11, compared with IS so a null trust
// matches null) and a null deleted_at. A wrong trust or a deleted contact changes zero rows
// instead of raising an error.
const std::string kChange =
    "UPDATE contact SET name = $1, role = $2, role_title = $3, phone1 = $4, phone2 = $5, email = $6, address = $7, "
    "note = $8, updated_at = $9 WHERE id = $10 AND organisation_file_id IS $11 AND deleted_at IS NULL";
// kSetActive has the same guards as kChange. A deleted contact or one in another trust is skipped
// with zero rows affected rather than refused.
const std::string kSetActive =
    "UPDATE contact SET active = $1, updated_at = $2 WHERE id = $3 AND organisation_file_id IS $4 AND deleted_at IS "
    "NULL";
// kAssign matches only a contact with no trust yet, so assigning the same contact a second time
// changes zero rows.
const std::string kAssign =
    "UPDATE contact SET organisation_file_id = $1, updated_at = $2 WHERE id = $3 AND organisation_file_id IS NULL "
    "AND deleted_at IS NULL";
// $1 fills both deleted_at and updated_at, so the delete time and the last change time are the
// same. The row stays and is only marked.
const std::string kDelete =
    "UPDATE contact SET deleted_at = $1, updated_at = $1 WHERE id = $2 AND organisation_file_id IS $3 "
    "AND deleted_at IS NULL";

// kLater is the time the cases bind as updated_at or deleted_at, and the value expected back in
// deleted_at further down.
const char* const kLater = "2025-06-01T11:30:00";

// Trusts A (1), B (2) and C (3); Ravi (contact 1) is treasurer of Trust B;
// Meena (contact 2) is in no trust yet. Asha (1) is the acting user.
void three_trusts(Channel& ch) {
  // Every test builds a new channel and calls this first, so the ids the cases expect (user 1,
  // trusts 1 to 3, contacts 1 and 2) hold only on a fresh system file.
  ch.open("system");
  add_user(ch, "Asha", "asha", "admin");
  // Session user 1 is the user_id that every expected audit entry carries.
  set_session(ch, 1);
  add_organisation(ch, "vahro.db", "Trust A");
  add_organisation(ch, "org-002.db", "Trust B");
  add_organisation(ch, "org-003.db", "Trust C");
  // The values follow kAdd's column order. The first one, 2, is organisation_file_id, so this row
  // becomes contact 1 in trust 2.
  ch.execute("system", kAdd, {2, "Ravi", "treasurer", "", "98250 12345", "", "", "", ""});
  // nullptr binds SQL NULL for the trust, which is what lets kAssign pick this contact later.
  ch.execute("system", kAdd, {nullptr, "Meena", "member", "", "", "", "", "", ""});
}

// The fields an audit entry keeps of a contact, in the order written.
struct Person {
  // The defaults are contact 1 exactly as three_trusts adds it, so ravi() needs no arguments.
  // Brace initialisation overrides them in the order name, role, phone1, email, active, trust_id,
  // trust.
  std::string name = "Ravi";
  std::string role = "treasurer";
  std::string phone1 = "98250 12345";
  std::string email;
  int active = 1;
  // trust_id and trust are json so that they can hold null for a contact in no trust, which
  // appears as JSON null in the log text.
  json trust_id = 2;
  json trust = "Trust B";

  // The comparison with the log is textual, so this string must match the stored old_json or
  // new_json exactly, key order and spacing included.
  std::string text() const {
    // ordered_json keeps keys in insertion order where plain json would sort them, and dump()
    // without an indent writes compact text. role_title, phone2, address and note are fixed empty
    // because every case leaves them so.
    return nlohmann::ordered_json({{"name", name},
                                   {"role", role},
                                   {"role_title", ""},
                                   {"phone1", phone1},
                                   {"phone2", ""},
                                   {"email", email},
                                   {"address", ""},
                                   {"note", ""},
                                   {"active", active},
                                   {"trust_id", trust_id},
                                   {"trust", trust}})
        .dump();
  }
};

Person ravi() { return Person{}; }
// This is contact 2 as added: empty phone and email, active, with a null trust id and trust name.
Person meena() { return Person{"Meena", "member", "", "", 1, nullptr, nullptr}; }
// with takes the person by value, so the lambda edits a copy and the base built by ravi() or
// meena() is unchanged for the other field of the same case.
template <typename F>
Person with(Person p, F change) {
  change(p);
  return p;
}

// Each case runs one statement on a fresh three_trusts file after its setup statements, and lists
// the single audit entry, or none, it should add.
struct AuditCase {
  std::string name;
  std::vector<std::string> setup;
  std::string statement;
  // The values are bound in order to $1, $2 and so on; an empty array binds nothing.
  json values;
  std::string action;  // "" when nothing is logged
  // entity_id is text in the log. For example, "3" is the contact added after contacts 1 and 2.
  std::string entity_id;
  json old_json;  // text or null
  json new_json;
};

TEST(ContactAudit, EachChangeWritesItsEntryWithTheTrust) {
  // The ids follow from three_trusts: a new contact gets id 3, contact 1 is in trust 2 and contact
  // 2 is in none.
  const AuditCase cases[] = {
      {"added to a trust",
       {},
       kAdd,
       {3, "Kiran", "president", "", "", "", "", "", ""},
       "create",
       "3",
       nullptr,
       Person{"Kiran", "president", "", "", 1, 3, "Trust C"}.text()},
      {"added in no trust",
       {},
       kAdd,
       {nullptr, "Kiran", "president", "", "", "", "", "", ""},
       "create",
       "3",
       nullptr,
       Person{"Kiran", "president", "", "", 1, nullptr, nullptr}.text()},
      {"details changed",
       {},
       kChange,
       {"Ravi Shah", "treasurer", "", "98250 12345", "", "ravi@example.in", "", "", kLater, 1, 2},
       "update",
       "1",
       ravi().text(),
       with(ravi(),
            [](Person& p) {
              // Only name and email differ from the stored row, so new_json differs from old_json
              // in just those two keys.
              p.name = "Ravi Shah";
              p.email = "ravi@example.in";
            })
           .text()},
      {"saved unchanged: only updated_at moves",
       {},
       kChange,
       {"Ravi", "treasurer", "", "98250 12345", "", "", "", "", kLater, 1, 2},
       "",
       "",
       nullptr,
       nullptr},
      {"changed through another organisation's screen",
       {},
       kChange,
       {"Ravi Shah", "treasurer", "", "", "", "", "", "", kLater, 1, 1},
       "",
       "",
       nullptr,
       nullptr},
      {"made inactive",
       {},
       kSetActive,
       {0, kLater, 1, 2},
       "deactivate",
       "1",
       ravi().text(),
       with(ravi(), [](Person& p) { p.active = 0; }).text()},
      {"made active",
       {"UPDATE contact SET active = 0 WHERE id = 1"},
       kSetActive,
       {1, kLater, 1, 2},
       "activate",
       "1",
       with(ravi(), [](Person& p) { p.active = 0; }).text(),
       ravi().text()},
      {"deleted", {}, kDelete, {kLater, 1, 2}, "delete", "1", ravi().text(), ravi().text()},
      {"deleted while made inactive",
       {},
       "UPDATE contact SET deleted_at = $1, active = 0 WHERE id = 1",
       {kLater},
       "delete",
       "1",
       ravi().text(),
       with(ravi(), [](Person& p) { p.active = 0; }).text()},
      {"put into a trust",
       {},
       kAssign,
       {2, kLater, 2},
       "assign",
       "2",
       meena().text(),
       with(meena(),
            [](Person& p) {
              // An assign puts the trust's name next to its id in new_json, and old_json still
              // shows both as null.
              p.trust_id = 2;
              p.trust = "Trust B";
            })
           .text()},
      {"put into a trust while made inactive",
       {},
       "UPDATE contact SET organisation_file_id = 3, active = 0 WHERE id = 2",
       json::array(),
       "assign",
       "2",
       meena().text(),
       with(meena(),
            [](Person& p) {
              // Trust and active change in one UPDATE, and the single expected entry is an assign
              // carrying both, not a separate deactivate.
              p.trust_id = 3;
              p.trust = "Trust C";
              p.active = 0;
            })
           .text()},
  };
  // Each case gets its own Channel, so no rows or entries from one case reach the next.
  for (const AuditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Channel ch;
    three_trusts(ch);
    // The setup statements run before the mark, so whatever they log is left out of the
    // comparison. In "made active" this is the direct UPDATE that makes contact 1 inactive.
    for (const std::string& statement : c.setup) ch.execute("system", statement);
    // The mark is the newest audit id before the statement, so audit_since returns only the
    // entries the statement adds.
    const std::int64_t mark = last_audit_id(ch);
    ch.execute("system", c.statement, c.values);
    json expected = json::array();
    // An empty action means no entry at all. "saved unchanged" moves only updated_at, and the
    // other organisation's screen binds trust 1, so with contact 1 in trust 2 no row matches.
    if (!c.action.empty()) {
      // user_id 1 is the session user set in three_trusts.
      expected.push_back({{"user_id", 1},
                          {"action", c.action},
                          {"entity", "contact"},
                          {"entity_id", c.entity_id},
                          {"old_json", c.old_json},
                          {"new_json", c.new_json}});
    }
    // Comparing the whole array also proves there is exactly one entry, not one per changed
    // column.
    EXPECT_EQ(audit_since(ch, mark), expected);
  }
}

// Each case is a statement the client never sends, run directly on the table so that only the
// database's own guards can stop it.
struct GuardCase {
  std::string name;
  std::string statement;
  std::string error;  // the start of the message; "" when allowed
};

// Each message is compared after kDbError. A refusal only needs its message to start with the
// expected text.
const std::string kStays = "a contact person stays in their trust";
const std::string kKept = "a deleted contact person is kept as it was";

// On top of the three trusts: Meena was put into Trust A, and Sunil
// (contact 3) of Trust B was deleted.
TEST(ContactGuards, TrustIsKeptAndDeletedPersonsDoNotChange) {
  // After setup, contact 1 is in trust 2, contact 2 is in trust 1, contact 3 is deleted in trust 2
  // and contact 4 is in no trust. Changing the deleted contact's id yields kKept rather than the
  // id message.
  const GuardCase cases[] = {
      {"moved to another trust", "UPDATE contact SET organisation_file_id = 3 WHERE id = 1", kStays},
      {"taken out of the trust", "UPDATE contact SET organisation_file_id = NULL WHERE id = 1", kStays},
      {"put into a second trust", "UPDATE contact SET organisation_file_id = 3 WHERE id = 2", kStays},
      {"id changed", "UPDATE contact SET id = 10 WHERE id = 1", "a contact id cannot be changed"},
      {"id written unchanged", "UPDATE contact SET id = 1, note = 'x' WHERE id = 1", ""},
      {"deleted person renamed", "UPDATE contact SET name = 'Sunil K' WHERE id = 3", kKept},
      {"deleted person: updated_at alone", "UPDATE contact SET updated_at = '2025-07-01T00:00:00' WHERE id = 3", kKept},
      {"deleted person brought back", "UPDATE contact SET deleted_at = NULL WHERE id = 3", kKept},
      {"deleted person moved", "UPDATE contact SET organisation_file_id = 3 WHERE id = 3", kKept},
      {"deleted person's id changed", "UPDATE contact SET id = 10 WHERE id = 3", kKept},
      {"put into a trust that is not listed", "UPDATE contact SET organisation_file_id = 9 WHERE id = 4",
       "FOREIGN KEY constraint failed"},
      {"blank name", "UPDATE contact SET name = '   ' WHERE id = 1", "CHECK constraint failed"},
      {"name of 81 characters", "UPDATE contact SET name = printf('%.81c', 'x') WHERE id = 1",
       "CHECK constraint failed"},
      {"unknown role", "UPDATE contact SET role = 'boss' WHERE id = 1", "CHECK constraint failed"},
      {"title of 41 characters", "UPDATE contact SET role_title = printf('%.41c', 'x') WHERE id = 1",
       "CHECK constraint failed"},
      {"phone of 31 characters", "UPDATE contact SET phone2 = printf('%.31c', '9') WHERE id = 1",
       "CHECK constraint failed"},
      {"note of 201 characters", "UPDATE contact SET note = printf('%.201c', 'x') WHERE id = 1",
       "CHECK constraint failed"},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    Channel ch;
    three_trusts(ch);
    // With $1 = 1 and $3 = 2, kAssign puts contact 2 into trust 1.
    ch.execute("system", kAssign, {1, kLater, 2});
    // This adds contact 3 in trust 2. The next line deletes it with trust 2 bound, so kDelete
    // matches the row.
    ch.execute("system", kAdd, {2, "Sunil", "staff", "", "", "", "", "", ""});
    ch.execute("system", kDelete, {kLater, 3, 2});
    // Contact 4 has no trust, so moving it to organisation 9 is refused only by the foreign key.
    ch.execute("system", kAdd, {nullptr, "Nilesh", "other", "Volunteer", "", "", "", "", ""});
    // The snapshot is taken after setup, so only the case's own statement could change it.
    const std::string before = snapshot(ch);
    if (c.error.empty()) {
      // An allowed statement must change exactly one row, for example writing id 1 over itself
      // together with a new note.
      EXPECT_EQ(ch.execute("system", c.statement)["rowsAffected"], 1);
    } else {
      // rfind(prefix, 0) returns 0 only when the message starts with kDbError plus the expected
      // text, so a CHECK message may go on to name its constraint. The streamed message runs the
      // statement again, but gtest evaluates it only when the check fails.
      EXPECT_EQ(ch.execute_error("system", c.statement).rfind(kDbError + c.error, 0), 0u)
          << ch.execute_error("system", c.statement);
      EXPECT_EQ(snapshot(ch), before) << "nothing of the refused statement remains";
    }
  }
}

// The life of one person through the client's statements: in no trust, put
// into Trust B once, deleted, and from then on kept as they were. Every
// entry names the trust, so Trust B's history finds the ones that concern it.
TEST(ContactGuards, APersonIsPutIntoATrustOnceAndStaysThere) {
  Channel ch;
  three_trusts(ch);
  // Contact 2 has no trust yet, so the assign matches one row.
  EXPECT_EQ(ch.execute("system", kAssign, {2, kLater, 2})["rowsAffected"], 1);
  // Its trust is now 2, so the organisation_file_id IS NULL condition in kAssign matches nothing:
  // zero rows and no error.
  EXPECT_EQ(ch.execute("system", kAssign, {3, kLater, 2})["rowsAffected"], 0) << "already in a trust";
  // A direct move is refused, and the whole message must match, not just its start.
  EXPECT_EQ(ch.execute_error("system", "UPDATE contact SET organisation_file_id = 3 WHERE id = 2"), kDbError + kStays);
  // kDelete must bind trust 2, the contact's current trust, to match the row.
  EXPECT_EQ(ch.execute("system", kDelete, {kLater, 2, 2})["rowsAffected"], 1);
  // The deleted row keeps its trust and takes kLater as deleted_at.
  EXPECT_EQ(ch.select("system", "SELECT organisation_file_id, deleted_at FROM contact WHERE id = 2"),
            json::parse(R"([{"organisation_file_id": 2, "deleted_at": "2025-06-01T11:30:00"}])"));
  // The deleted_at IS NULL condition in kSetActive skips the row quietly, while the direct UPDATE
  // on the next line meets the guard.
  EXPECT_EQ(ch.execute("system", kSetActive, {0, kLater, 2, 2})["rowsAffected"], 0)
      << "the client's statements skip it";
  EXPECT_EQ(ch.execute_error("system", "UPDATE contact SET active = 0 WHERE id = 2"), kDbError + kKept);

  // $1 is a JSON array of trust ids, expanded by json_each, and an entry is kept when its old or
  // new trust_id is in that array. Only the assign (null to 2) and the delete (2 to 2) appear, so
  // the zero-row and refused statements logged nothing.
  EXPECT_EQ(ch.select("system",
                      "SELECT action, json_extract(old_json, '$.trust_id') AS was, "
                      "json_extract(new_json, '$.trust_id') AS now FROM audit_log a WHERE entity = 'contact' "
                      "AND entity_id = '2' AND (json_extract(a.old_json, '$.trust_id') IN (SELECT value FROM "
                      "json_each($1)) OR json_extract(a.new_json, '$.trust_id') IN (SELECT value FROM json_each($1))) "
                      "ORDER BY id",
                      {"[2]"}),
            json::parse(R"([{"action": "assign", "was": null, "now": 2}, {"action": "delete", "was": 2, "now": 2}])"));
  expect_sound(ch);
}

}  // namespace
}  // namespace nivakha::test
