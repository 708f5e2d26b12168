// Small helpers for the system file's rule tests. Every statement goes through
// the real command table, written the way the client writes it.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "support/channel.h"

namespace nivakha::test {

using nlohmann::json;

inline const std::string kDbError = "error returned from database: ";

// Any text in the PIN hash form; the schema never reads it.
inline const std::string kPinHash =
    "pbkdf2-sha256$600000$c2FsdHNhbHRzYWx0c2FsdA==$a2V5a2V5a2V5a2V5a2V5a2V5a2V5a2V5a2U=";

// Adds a user with the program's own statement and returns the new id.
inline std::int64_t add_user(Channel& ch, const std::string& name, const std::string& login, const std::string& role) {
  ch.execute("system",
             "INSERT INTO user (name, login, role, pin_hash, lang, created_at) VALUES ($1, $2, $3, $4, $5, $6)",
             {name, login, role, kPinHash, "en", "2025-04-01T10:00:00"});
  return ch.select("system", "SELECT id FROM user WHERE login = $1", {login})[0]["id"].get<std::int64_t>();
}

inline std::int64_t add_organisation(Channel& ch, const std::string& file, const std::string& name) {
  ch.execute("system", "INSERT INTO organisation_file (file, name, added_at) VALUES ($1, $2, $3)",
             {file, name, "2025-04-01T10:00:00"});
  return ch.select("system", "SELECT id FROM organisation_file WHERE file = $1", {file})[0]["id"].get<std::int64_t>();
}

// The acting user, as the client writes it before a change.
inline void set_session(Channel& ch, std::int64_t user_id) {
  ch.execute("system",
             "INSERT INTO setting (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
             {"session.user_id", std::to_string(user_id)});
}

inline std::int64_t last_audit_id(Channel& ch) {
  return ch.select("system", "SELECT coalesce(max(id), 0) AS n FROM audit_log")[0]["n"].get<std::int64_t>();
}

// Audit entries written after the entry with id `after`, oldest first.
inline json audit_since(Channel& ch, std::int64_t after) {
  return ch.select("system",
                   "SELECT user_id, action, entity, entity_id, old_json, new_json FROM audit_log WHERE id > $1 "
                   "ORDER BY id",
                   {after});
}

// A text that fingerprints every row of the system file's tables, to show
// that a refused statement left nothing behind.
inline std::string snapshot(Channel& ch) {
  std::string all;
  for (const char* table : {"user", "setting", "audit_log", "organisation_file", "user_access", "contact"}) {
    all += ch.select("system", std::string("SELECT * FROM ") + table + " ORDER BY rowid").dump() + "\n";
  }
  return all;
}

// Both checks come back as one row "ok" and no rows when the file is sound.
inline void expect_sound(Channel& ch) {
  EXPECT_EQ(ch.select("system", "SELECT * FROM pragma_integrity_check()"),
            json::parse(R"([{"integrity_check":"ok"}])"));
  EXPECT_EQ(ch.select("system", "SELECT * FROM pragma_foreign_key_check()"), json::array());
}

}  // namespace nivakha::test
