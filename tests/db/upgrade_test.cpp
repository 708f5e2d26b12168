// Schema upgrades on open, with small script lists of the test's own.
#include "db/upgrade.h"

#include <gtest/gtest.h>

#include <fstream>

#include "db/migrations.h"
#include "db/sqlite.h"
#include "support/channel.h"

namespace nivakha::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Version 2 both creates table b and inserts one row into a, so every file built from this list
// holds a single row of a with v = 1, which the failing third script below depends on.
db::ScriptList first_scripts() {
  return {
      {1, "one", "CREATE TABLE a (id INTEGER PRIMARY KEY, v INTEGER NOT NULL);"},
      {2, "two", "CREATE TABLE b (id INTEGER PRIMARY KEY);\nINSERT INTO a (v) VALUES (1);"},
  };
}

// Versions 1 and 2 are the same scripts as first_scripts, so their checksums match a file built
// from it, and only version 3 is pending.
db::ScriptList with_third(const std::string& sql) {
  db::ScriptList list = first_scripts();
  list.push_back({3, "three", sql});
  return list;
}

// Reports the checksum length and whether execution_time is non-negative rather than the raw
// values, so expected rows do not depend on timing or digest bytes; 48 is the byte size of a
// SHA-384 digest.
json ledger(Channel& ch, const std::string& file) {
  return ch.select(file,
                   "SELECT version, description, success, length(checksum) AS bytes, "
                   "execution_time >= 0 AS timed FROM _upgrade_ledger ORDER BY version");
}

// A file with no ledger gets every script in one open, and the absence of events shows that
// creating a file is not announced as an upgrade.
TEST(Upgrade, ANewFileGetsEveryScriptWithoutAnnouncement) {
  const db::ScriptList list = first_scripts();
  Channel ch({&list, &list, {}});
  ch.open("vahro.db");
  EXPECT_EQ(ledger(ch, "vahro.db"), json::parse(R"([
    {"version":1,"description":"one","success":1,"bytes":48,"timed":1},
    {"version":2,"description":"two","success":1,"bytes":48,"timed":1}])"));
  EXPECT_TRUE(ch.events().take().empty());
  // notnull is quoted because NOTNULL is an SQLite keyword and would not parse as a column name.
  json columns = ch.select("vahro.db", "SELECT name, type, \"notnull\", pk FROM pragma_table_info('_upgrade_ledger')");
  EXPECT_EQ(columns, json::parse(R"([
    {"name":"version","type":"BIGINT","notnull":0,"pk":1},
    {"name":"description","type":"TEXT","notnull":1,"pk":0},
    {"name":"installed_on","type":"TIMESTAMP","notnull":1,"pk":0},
    {"name":"success","type":"BOOLEAN","notnull":1,"pk":0},
    {"name":"checksum","type":"BLOB","notnull":1,"pk":0},
    {"name":"execution_time","type":"BIGINT","notnull":1,"pk":0}])"));
  // The BLOB checksum arrives as a JSON array of byte numbers, so it is compared one byte at a
  // time with the digest of the script text; the cast makes bytes above 127 match the array's 0 to
  // 255 range.
  json checksum = ch.select("vahro.db", "SELECT checksum FROM _upgrade_ledger WHERE version = 1")[0]["checksum"];
  std::string digest = db::sha384(list[0].sql);
  ASSERT_EQ(checksum.size(), digest.size());
  for (std::size_t i = 0; i < digest.size(); ++i) EXPECT_EQ(checksum[i], static_cast<unsigned char>(digest[i]));
}

TEST(Upgrade, APendingUpgradeIsAnnouncedOnceAndAppliedOncePerRun) {
  TempFolder tmp;
  const db::ScriptList old_list = first_scripts();
  { Channel(tmp.path(), {&old_list, &old_list, {}}).open("org-002.db"); }

  // The scoped channel above built the file with two scripts and was destroyed; a new channel with
  // three scripts finds version 3 pending and announces the file once, with the payload being the
  // name as JSON string text, quotes included.
  const db::ScriptList list = with_third("CREATE TABLE c (x);");
  Channel ch(tmp.path(), {&list, &list, {}});
  ch.open("org-002.db");
  auto events = ch.events().take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], std::make_pair(std::string("db-upgrading"), std::string("\"org-002.db\"")));
  EXPECT_EQ(ledger(ch, "org-002.db").size(), 3u);
  ch.close("org-002.db");
  // Reopening on the same channel finds three ledger rows and nothing pending, so no second
  // announcement.
  ch.open("org-002.db");
  EXPECT_TRUE(ch.events().take().empty());

  // "system" is announced under its name too.
  { Channel(tmp.path(), {&old_list, &old_list, {}}).open("system"); }
  // The system database is announced as "system", the name it was opened by, not as its file name.
  Channel again(tmp.path(), {&list, &list, {}});
  again.open("system");
  auto system_events = again.events().take();
  ASSERT_EQ(system_events.size(), 1u);
  EXPECT_EQ(system_events[0].second, "\"system\"");
}

TEST(Upgrade, LedgerMismatchesRefuseToOpenAndLeaveTheFileAlone) {
  TempFolder tmp;
  const db::ScriptList newer = with_third("CREATE TABLE c (x);");
  { Channel(tmp.path(), {&newer, &newer, {}}).open("vahro.db"); }
  const fs::path file = tmp.path() / "vahro.db";
  // Kept so that each refused open below can be shown to leave the file's size unchanged.
  const auto size_before = fs::file_size(file);

  const db::ScriptList older = first_scripts();
  // The ledger records version 3 but this list ends at 2, so the open is refused.
  Outcome o = Channel(tmp.path(), {&older, &older, {}}).call("db_open", {{"file", "vahro.db"}});
  EXPECT_EQ(o.error, "migration 3 was previously applied but is missing in the resolved migrations");

  db::ScriptList edited = newer;
  // One appended space changes the checksum of script 2, which is enough for the ledger to call it
  // modified.
  edited[1].sql += " ";
  o = Channel(tmp.path(), {&edited, &edited, {}}).call("db_open", {{"file", "vahro.db"}});
  EXPECT_EQ(o.error, "migration 2 was previously applied but has been modified");
  EXPECT_EQ(fs::file_size(file), size_before);
  EXPECT_TRUE(fs::exists(file));

  {
    // Marks version 2 as failed directly, bypassing the channel; the braces close this handle
    // before the next open.
    db::Db raw = db::Db::open(file, SQLITE_OPEN_READWRITE);
    raw.exec("UPDATE _upgrade_ledger SET success = 0 WHERE version = 2");
  }
  // Even with the list that matches every checksum, a row with success = 0 refuses the open.
  o = Channel(tmp.path(), {&newer, &newer, {}}).call("db_open", {{"file", "vahro.db"}});
  EXPECT_EQ(o.error, "migration 2 is partially applied; fix and remove row from `_upgrade_ledger` table");
}

TEST(Upgrade, AFailingScriptRollsBackWholeAndIsTriedAgainNextOpen) {
  TempFolder tmp;
  const db::ScriptList old_list = first_scripts();
  { Channel(tmp.path(), {&old_list, &old_list, {}}).open("vahro.db"); }

  // Half-way through, a new rule refuses the data already there.
  const db::ScriptList failing = with_third(
      "CREATE TABLE c (x);\n"
      "CREATE TRIGGER a_positive BEFORE UPDATE ON a WHEN NEW.v > 0 BEGIN SELECT RAISE(ABORT, 'v must not be "
      "positive'); END;\n"
      "UPDATE a SET v = v + 1;\n");
  // Migration 3 adds the trigger, then the update would raise v from 1 to 2; the trigger sees
  // NEW.v = 2 > 0 and aborts, after the upgrade was already announced.
  Channel ch(tmp.path(), {&failing, &failing, {}});
  Outcome o = ch.call("db_open", {{"file", "vahro.db"}});
  EXPECT_EQ(o.error, "while executing migration 3: error returned from database: v must not be positive");
  EXPECT_EQ(ch.events().take().size(), 1u);

  const db::ScriptList fixed = with_third("CREATE TABLE c (x);");
  Channel next(tmp.path(), {&fixed, &fixed, {}});
  next.open("vahro.db");
  EXPECT_EQ(ledger(next, "vahro.db").size(), 3u);
  // The trigger is gone and v is still 1, so the table and trigger made earlier in the failed
  // script were rolled back with the update, and the fixed script 3 then applied cleanly.
  EXPECT_EQ(next.select("vahro.db", "SELECT count(*) AS n FROM sqlite_master WHERE name = 'a_positive'")[0]["n"], 0);
  EXPECT_EQ(next.select("vahro.db", "SELECT v FROM a")[0]["v"], 1);

  // The same failure on the first open in this run leaves the name free to try again.
  TempFolder tmp2;
  { Channel(tmp2.path(), {&old_list, &old_list, {}}).open("vahro.db"); }
  Channel retry(tmp2.path(), {&failing, &failing, {}});
  // A second open in the same run fails again and is announced again, so a failed first open does
  // not mark the name as handled.
  EXPECT_FALSE(retry.call("db_open", {{"file", "vahro.db"}}).ok);
  EXPECT_FALSE(retry.call("db_open", {{"file", "vahro.db"}}).ok);
  EXPECT_EQ(retry.events().take().size(), 2u);
}

// A new books file whose first script fails is removed along with its WAL, shared-memory and
// journal companions; a new system file with the same failure stays on disk, and neither failure
// is announced.
TEST(Upgrade, AFailedNewBooksFileIsDeletedButANewSystemFileIsKept) {
  const db::ScriptList broken = {{1, "broken", "CREATE TABLE a (x); INSERT INTO nowhere VALUES (1);"}};
  Channel ch({&broken, &broken, {}});
  Outcome o = ch.call("db_open", {{"file", "org-003.db"}});
  EXPECT_EQ(o.error, "while executing migration 1: error returned from database: no such table: nowhere");
  for (const char* name : {"org-003.db", "org-003.db-wal", "org-003.db-shm", "org-003.db-journal"}) {
    EXPECT_FALSE(fs::exists(ch.data_folder() / name)) << name;
  }
  EXPECT_FALSE(ch.call("db_open", {{"file", "system"}}).ok);
  EXPECT_TRUE(fs::exists(ch.data_folder() / "system.db"));
  EXPECT_TRUE(ch.events().take().empty());
}

TEST(Upgrade, AFileThatIsNotSqliteIsRefusedAndKept) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "org-004.db";
  // The temporary stream is flushed and closed at the end of the statement, before the open below.
  std::ofstream(file) << "these are my notes, not a database\n";
  const db::ScriptList list = first_scripts();
  Channel ch(tmp.path(), {&list, &list, {}});
  Outcome o = ch.call("db_open", {{"file", "org-004.db"}});
  // The refusal comes from reading the file, and the check below shows its text is left as it was.
  EXPECT_EQ(o.error, "while executing migrations: error returned from database: file is not a database");
  std::ifstream in(file);
  std::string first_line;
  std::getline(in, first_line);
  EXPECT_EQ(first_line, "these are my notes, not a database");
}

// Each built-in list must number its scripts 1, 2, 3 and so on with no gap.
TEST(Upgrade, TheBuiltInListsAreInVersionOrderFromOne) {
  for (const db::ScriptList* list : {&db::books_scripts(), &db::system_scripts()}) {
    for (std::size_t i = 0; i < list->size(); ++i) EXPECT_EQ((*list)[i].version, static_cast<std::int64_t>(i + 1));
  }
}

}  // namespace
}  // namespace nivakha::test
