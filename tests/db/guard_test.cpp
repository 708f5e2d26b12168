// The statement guard: which client statements may run.
#include "db/guard.h"

#include <gtest/gtest.h>

#include "support/channel.h"

namespace nivakha::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One guard check: a label for failure output, the statement, its bound values and the expected
// verdict.
struct GuardCase {
  const char* name;
  std::string sql;
  json values;
  bool allowed;
};

TEST(Guard, WordsAndStatements) {
  // Passed to statement_allowed as the data folder; it does not need to exist for these checks.
  const fs::path data = "/tmp/nivakha-guard-data";
  // For VACUUM INTO, the cases allow only a bare $n parameter whose value is an absolute string
  // path outside the data folder itself (its subfolders are fine) and whose file name is not one
  // of the program's own database names. Plain VACUUM is allowed.
  const std::vector<GuardCase> cases = {
      {"plain select", "SELECT 1", json::array(), true},
      {"aliases that contain refused words", "SELECT 1 AS created, 'CREATE' AS word", json::array(), true},
      {"refused word inside quotes and comments", "SELECT \"drop\", [alter], `pragma` -- attach\n /* create */",
       json::array(), true},
      {"column named created_at", "UPDATE t SET created_at = $1", json::array({"x"}), true},
      {"create temp view", "CREATE TEMP VIEW v AS SELECT 1", json::array(), false},
      {"pragma in lower case", "pragma table_info(account)", json::array(), false},
      {"drop", "DROP TABLE voucher", json::array(), false},
      {"alter", "ALTER TABLE voucher ADD COLUMN x", json::array(), false},
      {"attach", "ATTACH '/tmp/x.db' AS x", json::array(), false},
      {"refused word after a unicode space", "SELECT 1\u00a0;\u2003DROP TABLE t", json::array(), false},
      {"stacked statements", "SELECT 1; DELETE FROM voucher", json::array(), false},
      {"stacked after a comment", "SELECT 1; -- fine\nUPDATE t SET a = 1", json::array(), false},
      {"trailing semicolons and comments", "SELECT 1;; -- done\n/* end */", json::array(), true},
      {"semicolon inside a string", "SELECT ';DELETE FROM t'", json::array(), true},
      {"doubled quote continues a string", "SELECT 'it''s; DROP'", json::array(), true},
      {"unterminated comment", "SELECT 1 /* DROP", json::array(), true},
      {"plain vacuum", "VACUUM;", json::array(), true},
      {"vacuum into a literal", "VACUUM INTO '/tmp/b/x.db'", json::array(), false},
      {"vacuum into ?1", "VACUUM INTO ?1", json::array({"/tmp/b/x.db"}), false},
      {"vacuum into $2", "VACUUM INTO $2", json::array({"/tmp/b/x.db", "/tmp/b/y.db"}), false},
      {"vacuum a schema", "VACUUM main INTO $1", json::array({"/tmp/b/x.db"}), false},
      {"vacuum into $1 without a value", "VACUUM INTO $1", json::array(), false},
      {"vacuum into $1 with a number", "VACUUM INTO $1", json::array({1}), false},
      {"vacuum into a relative path", "VACUUM INTO $1", json::array({"backups/x.db"}), false},
      {"vacuum into the root folder itself", "VACUUM INTO $1", json::array({"/"}), false},
      {"vacuum into a backup folder", "VACUUM INTO $1;", json::array({"/tmp/b/x.db"}), true},
      {"vacuum into the data folder", "VACUUM INTO $1", json::array({(data / "copy.db").string()}), false},
      {"vacuum into the data folder with a trailing dot", "VACUUM INTO $1",
       json::array({(data / "." / "copy.db").string()}), false},
      {"vacuum into a subfolder of the data folder", "VACUUM INTO $1",
       json::array({(data / "backups" / "auto-001.db").string()}), true},
      {"own name elsewhere", "VACUUM INTO $1", json::array({"/tmp/b/vahro.db"}), false},
      {"own name in capitals", "VACUUM INTO $1", json::array({"/tmp/b/ORG-002.DB"}), false},
      {"own dev name", "VACUUM INTO $1", json::array({"/tmp/b/org-17-dev.db"}), false},
      {"system name", "VACUUM INTO $1", json::array({"/tmp/b/System.db"}), false},
      {"name that only starts like an own name", "VACUUM INTO $1", json::array({"/tmp/b/org-x.db"}), true},
      {"vacuum with more tokens", "VACUUM INTO $1 || 'x'", json::array({"/tmp/b/x.db"}), false},
  };
  for (const GuardCase& c : cases) {
    EXPECT_EQ(db::statement_allowed(c.sql, c.values, data), c.allowed) << c.name << ": " << c.sql;
  }
}

TEST(Guard, OwnDatabaseNames) {
  for (const char* own :
       {"vahro.db", "SYSTEM.DB", "vahro-dev.db", "system-dev.db", "org-2.db", "org-002.db", "Org-1234-Dev.db"}) {
    // Own names ignore case, take an optional -dev ending and accept org- with any count of
    // digits, a wider set than db_open accepts.
    EXPECT_TRUE(db::is_own_database_name(own)) << own;
  }
  for (const char* other : {"auto-001-x.db", "org-.db", "org-002.db.bak", "vahro.db-wal", "xvahro.db", "org-2a.db"}) {
    // The whole name must match: a suffix, prefix, missing digits or a letter among the digits
    // make it foreign.
    EXPECT_FALSE(db::is_own_database_name(other)) << other;
  }
}

// VACUUM INTO through the channel: the data folder is compared after links
// are resolved, and a refused copy writes no file.
TEST(Guard, VacuumIntoThroughTheChannel) {
  Channel ch;
  ch.open("system");
  const fs::path data = ch.data_folder();
  const fs::path outside = data.parent_path() / "usb";
  fs::create_directories(outside);
  fs::create_directories(data / "backups");
  // A link to the data folder, used below to check that the guard resolves links before comparing
  // folders.
  fs::create_directory_symlink(data, data.parent_path() / "link-to-data");

  // An empty error string means the statement ran.
  EXPECT_EQ(ch.execute_error("system", "VACUUM INTO $1", json::array({(data / "backups" / "a.db").string()})), "");
  EXPECT_TRUE(fs::exists(data / "backups" / "a.db"));
  EXPECT_EQ(ch.execute_error("system", "VACUUM INTO $1", json::array({(outside / "b.db").string()})), "");
  EXPECT_TRUE(fs::exists(outside / "b.db"));

  const std::vector<fs::path> refused = {
      data / "copy.db",
      data.parent_path() / "link-to-data" / "copy.db",
      data / "backups" / ".." / "copy.db",
      outside / "ORG-002.DB",
  };
  for (const fs::path& target : refused) {
    // Each path lands in the data folder (through the link or through ..) or carries an own
    // database name, so each is refused.
    EXPECT_EQ(ch.execute_error("system", "VACUUM INTO $1", json::array({target.string()})), db::kRefusal) << target;
    // A refused copy must leave no file behind.
    EXPECT_FALSE(fs::exists(target)) << target;
  }
  // The ?1 form is refused even for a target that $1 would be allowed to write.
  EXPECT_EQ(ch.execute_error("system", "VACUUM INTO ?1", json::array({(outside / "c.db").string()})), db::kRefusal);
  EXPECT_FALSE(fs::exists(outside / "c.db"));
}

}  // namespace
}  // namespace nivakha::test
