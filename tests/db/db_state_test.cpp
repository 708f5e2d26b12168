// Database names, open counts, the preview, the connection settings and the
// failures of the SQL commands.
#include "db/db_state.h"

#include <gtest/gtest.h>

#include "db/guard.h"
#include "support/channel.h"

namespace nivakha::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The delete trigger also guards against REPLACE. In SQLite, REPLACE fires delete triggers only
// when recursive triggers are enabled, so the expected "parents stay" errors require each
// connection to enable them.
const db::ScriptList kScripts = {
    {1, "test tables",
     "CREATE TABLE parent (id INTEGER PRIMARY KEY, name TEXT UNIQUE);\n"
     "CREATE TABLE child (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES parent(id));\n"
     "CREATE TRIGGER parent_no_delete BEFORE DELETE ON parent BEGIN SELECT RAISE(ABORT, 'parents stay'); END;\n"},
};

// The same scripts for the books and system files, with default pool options.
db::DbState::Options options() { return {&kScripts, &kScripts, {}}; }

TEST(DbState, NamesOutsideTheTableAreRefused) {
  Channel ch(options());
  // The refused names include org-001 and org-000 as well as org-100, case changes, other
  // extensions, path parts and a trailing space, while org-002, org-050 and org-099 open below.
  for (const char* bad : {"org-100.db", "org-02.db", "org-001.db", "org-000.db", "Org-002.db", "org-002.DB", "VAHRO.db",
                          "system.db", "System", "", "../vahro.db", "org-002.db ", "backups/x.db"}) {
    Outcome o = ch.call("db_open", {{"file", bad}});
    EXPECT_FALSE(o.ok) << bad;
    // The message repeats the name as given, even when it is empty.
    EXPECT_EQ(o.error, std::string("not a database of this app: ") + bad);
  }
  for (const char* good : {"org-002.db", "org-099.db", "org-050.db"}) {
    EXPECT_TRUE(ch.call("db_open", {{"file", good}}).ok) << good;
    EXPECT_TRUE(fs::exists(ch.data_folder() / good)) << good;
  }
  // A name with a folder part must not create that folder.
  EXPECT_FALSE(fs::exists(ch.data_folder() / "backups"));
}

TEST(DbState, OpenCountsLetIndependentUsersShareAFile) {
  Channel ch(options());
  ch.open("vahro.db");
  ch.open("vahro.db");
  // Opens are counted: after two opens and one close the file still answers.
  ch.close("vahro.db");
  EXPECT_EQ(ch.select("vahro.db", "SELECT 1 AS one")[0]["one"], 1);
  ch.close("vahro.db");
  Outcome o = ch.call("db_select", {{"file", "vahro.db"}, {"query", "SELECT 1"}, {"values", json::array()}});
  EXPECT_EQ(o.error, "database vahro.db not loaded");
  // The existing comment covers the extra close; it must also succeed without error.
  EXPECT_TRUE(ch.call("db_close", {{"file", "vahro.db"}}).ok);  // a third close is a no-op
  // A file that was never opened reports the same "not loaded" error.
  EXPECT_EQ(ch.execute_error("org-002.db", "SELECT 1"), "database org-002.db not loaded");
}

TEST(DbState, NewFilesAreCreatedInWalModeWithTheirFolder) {
  Channel ch(options());
  // The data folder does not exist until the first open creates it.
  ASSERT_FALSE(fs::exists(ch.data_folder()));
  ch.open("system");
  ch.open("vahro.db");
  // The name "system" is stored on disk as system.db.
  EXPECT_TRUE(fs::exists(ch.data_folder() / "system.db"));
  EXPECT_EQ(ch.select("vahro.db", "SELECT journal_mode FROM pragma_journal_mode")[0]["journal_mode"], "wal");
}

TEST(DbState, AFileAskedForAsExistingIsNeverMade) {
  Channel ch(options());
  for (const json& bad : {json(1), json("yes")}) {
    Outcome o = ch.call("db_open", {{"file", "org-003.db"}, {"existing", bad}});
    // Only a boolean or null is accepted; 1 and "yes" fail the argument check.
    EXPECT_EQ(o.error, "invalid arguments for command db_open: existing must be true, false or null");
  }
  Outcome missing = ch.call("db_open", {{"file", "org-003.db"}, {"existing", true}});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "database file not found: org-003.db");
  // A failed open with existing set to true must not create the file.
  EXPECT_FALSE(fs::exists(ch.data_folder() / "org-003.db"));
  EXPECT_EQ(ch.call("db_select", {{"file", "org-003.db"}, {"query", "SELECT 1"}, {"values", json::array()}}).error,
            "database org-003.db not loaded");
  // Once the file is there it opens, as does an absent or false flag on a missing one.
  EXPECT_TRUE(ch.call("db_open", {{"file", "org-003.db"}, {"existing", false}}).ok);
  EXPECT_TRUE(ch.call("db_close", {{"file", "org-003.db"}}).ok);
  // After the open with false has created the file, an open with true succeeds.
  EXPECT_TRUE(ch.call("db_open", {{"file", "org-003.db"}, {"existing", true}}).ok);
  EXPECT_TRUE(ch.call("db_open", {{"file", "org-004.db"}, {"existing", nullptr}}).ok);
  EXPECT_TRUE(fs::exists(ch.data_folder() / "org-004.db"));
}

TEST(DbState, EveryConnectionEnforcesForeignKeysAndGuardsAgainstReplace) {
  Channel ch(options());
  ch.open("vahro.db");
  ch.execute("vahro.db", "INSERT INTO parent (id, name) VALUES (1, 'a')");
  // Several statements at once make the pool open several connections; each
  // must carry the same settings.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ch.select("vahro.db", "SELECT foreign_keys FROM pragma_foreign_keys")[0]["foreign_keys"], 1);
    // Foreign keys are on for every connection, so a child pointing at a missing parent is
    // refused.
    EXPECT_EQ(ch.execute_error("vahro.db", "INSERT INTO child (parent_id) VALUES (99)"),
              "error returned from database: FOREIGN KEY constraint failed");
    // The REPLACE would delete row 1 to insert its replacement; the delete trigger aborts it.
    EXPECT_EQ(ch.execute_error("vahro.db", "INSERT OR REPLACE INTO parent (id, name) VALUES (1, 'b')"),
              "error returned from database: parents stay");
    EXPECT_EQ(ch.execute_error("vahro.db", "REPLACE INTO parent (id, name) VALUES (2, 'a')"),
              "error returned from database: parents stay");
  }
  // Neither REPLACE changed the single row.
  EXPECT_EQ(ch.select("vahro.db", "SELECT name FROM parent"), json::parse(R"([{"name":"a"}])"));
}

TEST(DbState, SqliteErrorsKeepTheirMessage) {
  Channel ch(options());
  ch.open("vahro.db");
  ch.execute("vahro.db", "INSERT INTO parent (name) VALUES ('a')");
  // SQLite's own message is kept after the fixed prefix.
  EXPECT_EQ(ch.execute_error("vahro.db", "INSERT INTO parent (name) VALUES ('a')"),
            "error returned from database: UNIQUE constraint failed: parent.name");
  EXPECT_EQ(ch.execute_error("vahro.db", "SELEC 1"), "error returned from database: near \"SELEC\": syntax error");
  EXPECT_EQ(ch.execute_error("vahro.db", "DELETE FROM parent"), "error returned from database: parents stay");
}

TEST(DbState, StackedStatementsNeverRun) {
  Channel ch(options());
  ch.open("vahro.db");
  ch.execute("vahro.db", "INSERT INTO child (id) VALUES (1)");
  Outcome o =
      ch.call("db_select", {{"file", "vahro.db"}, {"query", "SELECT 1; DELETE FROM child"}, {"values", json::array()}});
  // Stacked statements are refused in either order, through select as well as execute.
  EXPECT_EQ(o.error, db::kRefusal);
  EXPECT_EQ(ch.execute_error("vahro.db", "DELETE FROM child; SELECT 1"), db::kRefusal);
  // The single child row is still there, so neither DELETE ran.
  EXPECT_EQ(ch.select("vahro.db", "SELECT count(*) AS n FROM child")[0]["n"], 1);
}

TEST(DbState, ThePreviewIsReadOnly) {
  Channel ch(options());
  Outcome o = ch.call("db_open", {{"file", "staged"}});
  // "staged" can only be opened once the preview file exists in the backups folder.
  EXPECT_EQ(o.error, "no backup is being looked into");

  ch.open("vahro.db");
  ch.execute("vahro.db", "INSERT INTO parent (id, name) VALUES (1, 'kept')");
  fs::create_directories(ch.data_folder() / "backups");
  // VACUUM INTO a file in the backups subfolder is allowed by the guard and creates the preview
  // file.
  ch.execute("vahro.db", "VACUUM INTO $1",
             json::array({(ch.data_folder() / "backups" / db::kPreviewFileName).string()}));

  ch.open("staged");
  EXPECT_EQ(ch.select("staged", "SELECT name FROM parent")[0]["name"], "kept");
  EXPECT_EQ(ch.execute_error("staged", "UPDATE parent SET name = 'changed'"), db::kRefusal);
  // Every execute on the preview is refused, even a plain SELECT.
  EXPECT_EQ(ch.execute_error("staged", "SELECT 1"), db::kRefusal);
  o = ch.call(
      "db_select",
      {{"file", "staged"}, {"query", "UPDATE parent SET name = 'changed' RETURNING name"}, {"values", json::array()}});
  // A write hidden in a select gets past the guard, but SQLite refuses it because the preview
  // connection is read-only.
  EXPECT_EQ(o.error, "error returned from database: attempt to write a readonly database");
  EXPECT_EQ(ch.select("staged", "SELECT name FROM parent")[0]["name"], "kept");

  // The preview is never upgraded, even when the program has newer scripts.
  db::ScriptList newer = kScripts;
  newer.push_back({2, "more", "CREATE TABLE extra (x);"});
  // A second channel on the same folder with one more script; opening the preview must not apply
  // it.
  Channel later(ch.data_folder(), {&newer, &newer, {}});
  later.open("staged");
  // The ledger still has one row, the single script the preview was made with.
  EXPECT_EQ(later.select("staged", "SELECT count(*) AS n FROM _upgrade_ledger")[0]["n"], 1);
  EXPECT_EQ(later.select("staged", "SELECT count(*) AS n FROM sqlite_master WHERE name = 'extra'")[0]["n"], 0);
}

TEST(DbState, ManyCachedStatementsOnOneConnection) {
  Channel ch(options());
  ch.open("vahro.db");
  // 250 different statement texts on one file, each checked as it returns.
  for (int i = 0; i < 250; ++i) {
    json rows = ch.select("vahro.db", "SELECT " + std::to_string(i) + " AS n, $1 AS v", json::array({i}));
    ASSERT_EQ(rows[0]["n"], i);
  }
  // An earlier text run again with a new value must return that value, not the one bound before.
  EXPECT_EQ(ch.select("vahro.db", "SELECT 0 AS n, $1 AS v", json::array({"again"}))[0]["v"], "again");
}

}  // namespace
}  // namespace nivakha::test
