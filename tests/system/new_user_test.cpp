// Adding a user through new_user: the user and every access row in one
// statement, logged as the acting user's change, or nothing at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_fixture.h"

namespace nivakha::test {
namespace {

// One INSERT into new_user writes the user and all of its access rows. access_json is the list of
// organisation and role pairs, bound as text.
const std::string kNewUser =
    "INSERT INTO new_user (name, login, role, pin_hash, lang, created_at, access_json) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7)";

// Asha (1) is admin of Trust A (1) and Trust B (2), and the acting user;
// Trust C (3) is archived.
void three_organisations(Channel& ch) {
  // User 1 is also the session user, so every entry logged below carries user_id 1.
  ch.open("system");
  add_user(ch, "Asha", "asha", "admin");
  set_session(ch, 1);
  add_organisation(ch, "vahro.db", "Trust A");
  add_organisation(ch, "org-002.db", "Trust B");
  add_organisation(ch, "org-003.db", "Trust C");
  // Organisation 3 is archived, and the refusal cases expect it to be refused as not listed.
  ch.execute("system", "UPDATE organisation_file SET archived = 1 WHERE id = 3");
  // User 1 gets admin access in organisations 1 and 2 only. $1 takes each id in turn.
  for (int organisation : {1, 2}) {
    ch.execute("system", "INSERT INTO user_access (user_id, organisation_file_id, role, active) VALUES (1, $1, 'admin', 1)",
               {organisation});
  }
}

// Only the login and the access list vary between cases. The access list is dumped to text for the
// seventh parameter.
json new_user(const std::string& login, const json& access) {
  return {"Bhavin Shah", login, "manager", kPinHash, "en", "2025-04-02T10:00:00", access.dump()};
}

TEST(NewUser, TheUserAndEveryAccessRowArriveTogether) {
  Channel ch;
  three_organisations(ch);
  const std::int64_t mark = last_audit_id(ch);
  // Access is given for organisation 2 first, then for organisation 1.
  ch.execute("system", kNewUser,
             new_user("bhavin", json::parse(R"([{"organisation": 2, "role": "manager"},
                                                {"organisation": 1, "role": "dataEntry"}])")));
  // The new user gets id 2, active 1 and must_change_pin 0, though the statement gives neither
  // value.
  EXPECT_EQ(ch.select("system", "SELECT id, name, login, role, active, must_change_pin, lang, created_at FROM user "
                                "WHERE login = 'bhavin'"),
            json::parse(R"([{"id": 2, "name": "Bhavin Shah", "login": "bhavin", "role": "manager", "active": 1,
                             "must_change_pin": 0, "lang": "en", "created_at": "2025-04-02T10:00:00"}])"));
  EXPECT_EQ(ch.select("system",
                      "SELECT organisation_file_id, role, active FROM user_access WHERE user_id = 2 "
                      "ORDER BY organisation_file_id"),
            json::parse(R"([{"organisation_file_id": 1, "role": "dataEntry", "active": 1},
                            {"organisation_file_id": 2, "role": "manager", "active": 1}])"));
  // Grants are logged in the order given, with entity_id written as user id "@" organisation, so
  // "2@2" comes before "2@1".
  EXPECT_EQ(ch.select("system", "SELECT user_id, action, entity, entity_id FROM audit_log WHERE id > $1 ORDER BY id",
                      {mark}),
            json::parse(R"([{"user_id": 1, "action": "create", "entity": "user", "entity_id": "2"},
                            {"user_id": 1, "action": "grant", "entity": "access", "entity_id": "2@2"},
                            {"user_id": 1, "action": "grant", "entity": "access", "entity_id": "2@1"}])"));
  expect_sound(ch);
}

struct RefusalCase {
  std::string name;
  json values;
  std::string error;
};

TEST(NewUser, ARefusedAddWritesNothing) {
  const std::string kNoAccess = "a new user needs access to at least one organisation";
  const std::string kNotListed = "access is given only in listed organisations";
  // Access must be a non-empty JSON array: an object, text that is not JSON, or null all get
  // kNoAccess. Organisation 9 does not exist and organisation 3 is archived, so both get
  // kNotListed.
  const RefusalCase cases[] = {
      {"no access", new_user("bhavin", json::array()), kNoAccess},
      {"access that is no list", new_user("bhavin", json::parse(R"({"organisation": 1, "role": "manager"})")),
       kNoAccess},
      {"access that is no JSON",
       {"Bhavin", "bhavin", "manager", kPinHash, "en", "2025-04-02T10:00:00", "[{organisation: 1"},
       kNoAccess},
      {"no access given at all", {"Bhavin", "bhavin", "manager", kPinHash, "en", "2025-04-02T10:00:00", nullptr},
       kNoAccess},
      {"an organisation not listed", new_user("bhavin", json::parse(R"([{"organisation": 1, "role": "manager"},
                                                                         {"organisation": 9, "role": "manager"}])")),
       kNotListed},
      {"an archived organisation", new_user("bhavin", json::parse(R"([{"organisation": 3, "role": "manager"}])")),
       kNotListed},
      {"an organisation twice", new_user("bhavin", json::parse(R"([{"organisation": 1, "role": "manager"},
                                                                   {"organisation": 1, "role": "admin"}])")),
       "an organisation is named twice"},
      {"a login that is taken", new_user("asha", json::parse(R"([{"organisation": 1, "role": "manager"}])")),
       "UNIQUE constraint failed: user.login"},
      // Half-way: the user row is written, then the second access row fails.
      {"a role unknown in the second organisation",
       new_user("bhavin", json::parse(R"([{"organisation": 1, "role": "manager"},
                                          {"organisation": 2, "role": "owner"}])")),
       "CHECK constraint failed: role IN ('admin', 'manager', 'dataEntry')"},
      {"an unknown global role", {"Bhavin", "bhavin", "owner", kPinHash, "en", "2025-04-02T10:00:00",
                                  R"([{"organisation": 1, "role": "manager"}])"},
       "CHECK constraint failed: role IN ('admin', 'manager', 'dataEntry')"},
  };
  // Each case starts again on a new channel with the same three organisations.
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Channel ch;
    three_organisations(ch);
    const std::string before = snapshot(ch);
    // Messages are matched exactly here, including the text of the CHECK constraint.
    EXPECT_EQ(ch.execute_error("system", kNewUser, c.values), kDbError + c.error);
    // In the half-way case the user row had already been written, so an equal snapshot shows that
    // it was undone together with the failed access row.
    EXPECT_EQ(snapshot(ch), before) << "nothing of the refused statement remains";
  }
}

}  // namespace
}  // namespace nivakha::test
