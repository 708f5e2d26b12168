// The audit log's day counts (audit_log_day) in both files: kept equal to the
// log by its insert trigger, whoever writes the log (a client statement, a
// trigger of the schema, the import of users into the system file); written
// by no client statement; and, on a file that had entries before the counts
// existed, made from those entries by the upgrade.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "db/guard.h"
#include "db/migrations.h"
#include "support/channel.h"

namespace nivakha::test {
namespace {

using nlohmann::json;

// Rows are listed in a fixed order so the result can be compared as JSON with kFromLog, whose
// ORDER BY uses the same four columns.
const std::string kCounts = "SELECT entity, day, action, user_id, n FROM audit_log_day ORDER BY entity, day, action, user_id";
// What the counts must equal: the log grouped the same way.
const std::string kFromLog =
    "SELECT entity, substr(at, 1, 10) AS day, action, coalesce(user_id, 0) AS user_id, count(*) AS n FROM audit_log "
    "GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4";

// Inserts one log row through the channel's execute command. A JSON null user is counted under
// user_id 0, as the coalesce in kFromLog and the exact rows expected below show.
void write_event(Channel& ch, const std::string& file, const std::string& at, const json& user,
                 const std::string& action, const std::string& entity) {
  ch.execute(file, "INSERT INTO audit_log (at, user_id, action, entity) VALUES ($1, $2, $3, $4)",
             json::array({at, user, action, entity}));
}

// Copies the first count scripts of all; count must not exceed all.size().
db::ScriptList first_scripts(const db::ScriptList& all, std::size_t count) {
  return db::ScriptList(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
}

// The day is the first ten characters of at. So the backups at 09:00 and 18:00 on 2025-06-01 make
// one row with n 2, the one at 2025-06-02T00:00:00 makes its own row, and the restore makes a
// third.
TEST(AuditLogDay, CountsEveryEntryOfBothFilesAsItIsWritten) {
  Channel ch;
  for (const char* file : {"vahro.db", "system"}) {
    SCOPED_TRACE(file);
    ch.open(file);
    write_event(ch, file, "2025-06-01T09:00:00", nullptr, "backup", "database");
    write_event(ch, file, "2025-06-01T18:00:00", nullptr, "backup", "database");
    write_event(ch, file, "2025-06-02T00:00:00", nullptr, "backup", "database");
    write_event(ch, file, "2025-06-01T10:00:00", nullptr, "restore", "database");
  }
  // Entries written by the schema's own triggers: a new user, a listed file.
  ch.execute("system",
             "INSERT INTO user (name, login, role, pin_hash, lang, created_at) "
             "VALUES ('Asha', 'asha', 'admin', 'x', 'en', '2025-06-01T11:00:00')");
  // Like the user insert above, this writes no log row itself; any rows it causes come from schema
  // triggers, and the equality check below covers them without spelling them out.
  ch.execute("system", "INSERT INTO organisation_file (file, name, added_at) VALUES ('vahro.db', 'A', 'x')");
  // Two logins by the same user on one day must fold into a single count row with n 2, which is
  // checked at the end.
  write_event(ch, "system", "2025-06-01T12:00:00", 1, "login", "user");
  write_event(ch, "system", "2025-06-01T12:30:00", 1, "login", "user");

  for (const char* file : {"vahro.db", "system"}) {
    SCOPED_TRACE(file);
    // Comparing each file with its own grouped log covers every entry, including those written by
    // triggers, whatever their content.
    EXPECT_EQ(ch.select(file, kCounts), ch.select(file, kFromLog));
  }
  // vahro.db holds only the four direct writes, so its rows can be given exactly.
  EXPECT_EQ(ch.select("vahro.db", kCounts), json::parse(R"([
      {"entity": "database", "day": "2025-06-01", "action": "backup", "user_id": 0, "n": 2},
      {"entity": "database", "day": "2025-06-01", "action": "restore", "user_id": 0, "n": 1},
      {"entity": "database", "day": "2025-06-02", "action": "backup", "user_id": 0, "n": 1}])"));
  EXPECT_EQ(ch.select("system", "SELECT n FROM audit_log_day WHERE entity = 'user' AND action = 'login'"),
            json::parse(R"([{"n": 2}])"));
}

TEST(AuditLogDay, NoClientStatementWritesTheCounts) {
  Channel ch;
  const std::vector<std::string> writes = {
      "UPDATE audit_log_day SET n = n + 5",
      "DELETE FROM audit_log_day",
      "INSERT INTO audit_log_day (entity, day, action, user_id, n) VALUES ('database', '2025-06-01', 'backup', 0, 9)",
      "INSERT OR REPLACE INTO audit_log_day (entity, day, action, user_id, n) "
      "VALUES ('database', '2025-06-01', 'backup', 0, 9)",
  };
  for (const char* file : {"vahro.db", "system"}) {
    SCOPED_TRACE(file);
    ch.open(file);
    write_event(ch, file, "2025-06-01T09:00:00", nullptr, "backup", "database");
    const json before = ch.select(file, kCounts);
    // All four forms, including INSERT OR REPLACE, must be refused with db::kRefusal.
    for (const std::string& sql : writes) EXPECT_EQ(ch.execute_error(file, sql), db::kRefusal) << sql;
    // A refusal must leave the counts exactly as they were read before the attempts.
    EXPECT_EQ(ch.select(file, kCounts), before);
  }
}

TEST(AuditLogDay, TheUpgradeCountsTheEntriesAFileAlreadyHad) {
  TempFolder folder;
  const auto data = folder.path() / "in.orvalis.vahro";
  // Only the first 15 books scripts and 3 system scripts are applied, so the files are built at an
  // earlier schema and get entries there. The later Channel with default options must carry out
  // the rest of the upgrade.
  const db::ScriptList books = first_scripts(db::books_scripts(), 15);
  const db::ScriptList system = first_scripts(db::system_scripts(), 3);
  {
    // This channel goes out of scope at the end of the block, before the second channel opens the
    // same data folder.
    Channel old(data, db::DbState::Options{&books, &system, {}});
    for (const char* file : {"vahro.db", "system"}) {
      old.open(file);
      // Day d gets d entries, so the upgraded counts must read 1, 2 and 3 for days 01, 02 and 03.
      for (int day = 1; day <= 3; ++day) {
        for (int k = 0; k < day; ++k) {
          write_event(old, file, "2025-06-0" + std::to_string(day) + "T09:00:00", nullptr, "backup", "database");
        }
      }
    }
  }
  // Default options, unlike the old channel's shortened script lists; the expected counts show the
  // upgrade ran on open.
  Channel ch(data, db::DbState::Options{});
  for (const char* file : {"vahro.db", "system"}) {
    SCOPED_TRACE(file);
    ch.open(file);
    EXPECT_EQ(ch.select(file, "SELECT day, n FROM audit_log_day ORDER BY day"),
              json::parse(R"([{"day": "2025-06-01", "n": 1}, {"day": "2025-06-02", "n": 2},
                              {"day": "2025-06-03", "n": 3}])"));
    // After the upgrade the insert trigger must add to the migrated row, so 2025-06-03 becomes 4,
    // and the comparison with the log checks this.
    write_event(ch, file, "2025-06-03T10:00:00", nullptr, "backup", "database");
    EXPECT_EQ(ch.select(file, kCounts), ch.select(file, kFromLog));
  }
}

}  // namespace
}  // namespace nivakha::test
