// Backup copies (VACUUM INTO through the SQL channel) are whole or absent:
// written under a hidden temporary name, flushed, and only then given their
// name, never over an existing file; killed or failed at any step, they
// leave no file under the backup's name, and the next copy into the folder
// clears what a killed one left.
#include <csignal>

#include "backup/fixture.h"
#include "db/migrations.h"

namespace nivakha::test {
namespace {

namespace fs = std::filesystem;

const std::string kVahroFolder = "in.orvalis.vahro";

std::vector<std::string> temporary_names(const fs::path& folder) {
  std::vector<std::string> found;
  for (const std::string& name : names_in(folder)) {
    if (name.find(".tmp-") != std::string::npos) found.push_back(name);
  }
  return found;
}

// A whole copy of the books: sound, with the chart's table in it.
bool sound_books(const fs::path& file) {
  if (!fs::exists(file)) return false;
  db::Db db = db::Db::open(file, SQLITE_OPEN_READONLY);
  db::Stmt check = db.prepare("PRAGMA integrity_check");
  if (!check.step() || check.column_text(0) != "ok") return false;
  db::Stmt accounts = db.prepare("SELECT count(*) FROM account");
  return accounts.step();
}

// A real books file (the program's own schema) with rows of 4000 random
// bytes in a table of its own, so that a copy takes a moment.
void make_books(const fs::path& data, int rows) {
  {
    Host host(data, db::books_scripts());
    host.open("vahro.db");
  }
  db::Db db = db::Db::open(data / "vahro.db", SQLITE_OPEN_READWRITE);
  db.exec("CREATE TABLE filler(b); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
          std::to_string(rows) + ") INSERT INTO filler SELECT randomblob(4000) FROM n");
}

TEST(BackupCopy, IsWholeUnderItsNameAndNeverReplacesAFile) {
  Host host;
  host.open("vahro.db");
  host.add_notes("vahro.db", "live", 20, 2000);
  TempFolder usb;
  const fs::path target = usb.path() / "001-ABC-20260312-101502.db";
  host.vacuum_into("vahro.db", target);
  EXPECT_EQ(read_state(target), sound("live"));
  EXPECT_EQ(names_in(usb.path()), std::vector<std::string>{target.filename()});

  // The same name again: refused before anything is written; the file stays.
  const std::string before = read_bytes(target);
  const nlohmann::json values = {target.string()};
  EXPECT_EQ(host.error("db_execute", {{"file", "vahro.db"}, {"query", "VACUUM INTO $1"}, {"values", values}}),
            "File exists");
  // An empty file of that name is not replaced either.
  write_bytes(usb.path() / "empty.db", "");
  EXPECT_EQ(host.error("db_execute",
                       {{"file", "vahro.db"}, {"query", "VACUUM INTO $1;"}, {"values", {usb.path() / "empty.db"}}}),
            "File exists");
  EXPECT_EQ(read_bytes(target), before);
  EXPECT_EQ(read_bytes(usb.path() / "empty.db"), "");

  // Through db_select too, and still judged by the guard first.
  EXPECT_EQ(host.ok("db_select", {{"file", "vahro.db"}, {"query", "VACUUM INTO $1"}, {"values", {usb.path() / "b.db"}}}),
            nlohmann::json::array());
  EXPECT_EQ(read_state(usb.path() / "b.db"), sound("live"));
  EXPECT_EQ(host.error("db_execute", {{"file", "vahro.db"}, {"query", "VACUUM INTO $1"}, {"values", {host.data() / "c.db"}}}),
            "not allowed");
  EXPECT_EQ(host.error("db_execute", {{"file", "vahro.db"}, {"query", "VACUUM INTO $1"}, {"values", {"relative.db"}}}),
            "not allowed");
  EXPECT_EQ(host.error("db_execute", {{"file", "org-005.db"}, {"query", "VACUUM INTO $1"}, {"values", {usb.path() / "d.db"}}}),
            "database org-005.db not loaded");
  EXPECT_EQ(temporary_names(usb.path()), std::vector<std::string>{});
}

TEST(BackupCopy, ClearsOnlyTheLeftoversOfKilledCopiesInItsFolder) {
  Host host;
  host.open("vahro.db");
  TempFolder usb;
  // What killed copies leave, and files that merely look alike.
  const std::vector<std::string> leftovers = {".001-ABC-20260312-101502.db.tmp-0123456789ab",
                                              ".001-ABC-20260312-101502.db.tmp-0123456789ab-journal",
                                              ".001-ABC-20260312-101502.system.db.tmp-ba9876543210-wal"};
  const std::vector<std::string> kept = {
      ".notes.txt.tmp-0123456789ab",         // not a copy's target
      ".x.db.tmp-0123456789AB",              // not our suffix (upper case)
      ".x.db.tmp-0123456789a",               // too short
      ".x.db.tmp-0123456789ab-journals",     // not SQLite's companion
      "x.db.tmp-0123456789ab",               // not hidden
      "holiday.jpg", "001-OLD-20250101-101010.db"};
  for (const auto& name : leftovers) write_bytes(usb.path() / name, "half a copy");
  for (const auto& name : kept) write_bytes(usb.path() / name, "someone's file");
  fs::create_directory(usb.path() / ".y.db.tmp-0123456789ab");  // a folder is never removed

  host.vacuum_into("vahro.db", usb.path() / "001-ABC-20260312-101600.db");
  std::vector<std::string> expected = kept;
  expected.push_back(".y.db.tmp-0123456789ab");
  expected.push_back("001-ABC-20260312-101600.db");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(usb.path()), expected);
}

// The child of the crash tests copies a real books file (made by the child
// itself on its first open) through the real command table.
class InterruptedCopy : public testing::Test {
 protected:
  void SetUp() override {
    data_ = root_.path() / kVahroFolder;
    make_books(data_, 50);
    fs::create_directories(usb());
    ProcessResult r = run_process({NIVAKHA_FAULT_CHILD_PATH, "copy-count", data_.string(), target().string()}, {}, "");
    for (const nlohmann::json& line : json_lines(r.out)) {
      if (line.contains("point")) points_.push_back(line["point"]);
    }
    ASSERT_EQ(json_lines(r.out).back(), (nlohmann::json{{"ok", {{"rowsAffected", 0}, {"lastInsertId", 0}}}})) << r.out;
    ASSERT_TRUE(sound_books(target()));
    fs::remove(target());
  }

  fs::path usb() const { return root_.path() / "usb"; }
  fs::path target() const { return usb() / "001-ABC-20260312-101502.db"; }

  TempFolder root_;
  fs::path data_;
  std::vector<std::string> points_;
};

TEST_F(InterruptedCopy, KilledAtAnyStepLeavesAWholeCopyOrNone) {
  ASSERT_EQ(points_, (std::vector<std::string>{"copy:create", "copy:vacuum", "copy:sync", "copy:rename",
                                               "copy:sync-folder"}));
  for (std::size_t n = 1; n <= points_.size(); ++n) {
    SCOPED_TRACE("killed at " + points_[n - 1]);
    ProcessResult r = run_process(
        {NIVAKHA_FAULT_CHILD_PATH, "copy-kill", data_.string(), std::to_string(n), target().string()}, {}, "");
    ASSERT_EQ(r.signal, SIGKILL) << r.out;
    const bool named = n > 4;  // the rename has happened
    EXPECT_EQ(fs::exists(target()), named);
    if (named) {
      EXPECT_TRUE(sound_books(target()));
    }
    // The next copy into the folder clears what the killed one left.
    Host next(data_, db::books_scripts());
    next.open("vahro.db");
    next.vacuum_into("vahro.db", usb() / ("next-" + std::to_string(n) + ".db"));
    EXPECT_EQ(temporary_names(usb()), std::vector<std::string>{});
    fs::remove(target());
  }
}

TEST_F(InterruptedCopy, AFailingStepIsReportedWithTheSystemsMessageAndLeavesNothing) {
  for (std::size_t n = 1; n <= points_.size(); ++n) {
    SCOPED_TRACE("failed at " + points_[n - 1]);
    ProcessResult r = run_process(
        {NIVAKHA_FAULT_CHILD_PATH, "copy-fail", data_.string(), std::to_string(n), target().string()}, {}, "");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(json_lines(r.out).back(), (nlohmann::json{{"error", "No space left on device"}}));
    EXPECT_EQ(names_in(usb()), std::vector<std::string>{});
  }
}

// A real full stick and a real read-only one: small memory file systems in a
// mount namespace of the test's own.
TEST(BackupCopy, AFullOrReadOnlyFolderFailsWithTheSystemsMessageAndLeavesNothing) {
  if (run_process({"unshare", "-Urm", "true"}, {}, "").exit_code != 0) {
    GTEST_SKIP() << "no mount namespace can be made here for a small file system";
  }
  TempFolder root;
  const fs::path data = root.path() / kVahroFolder;
  // About a megabyte of books, more than the full stick holds.
  make_books(data, 250);
  struct Case {
    const char* name;
    const char* mount;
    const char* error;
  };
  for (const Case& c : {Case{"full", "-o size=256k", "No space left on device"},
                        Case{"read-only", "-o ro,size=1m", "Read-only file system"}}) {
    SCOPED_TRACE(c.name);
    TempFolder mount_point;
    TempFolder after;
    nlohmann::json open = {{"id", 1}, {"cmd", "db_open"}, {"args", {{"file", "vahro.db"}}}};
    nlohmann::json copy = {{"id", 2},
                           {"cmd", "db_execute"},
                           {"args",
                            {{"file", "vahro.db"},
                             {"query", "VACUUM INTO $1"},
                             {"values", {(mount_point.path() / "001-ABC-20260312-101502.db").string()}}}}};
    write_bytes(after.path() / "open", open.dump() + "\n");
    write_bytes(after.path() / "copy", copy.dump() + "\n");
    // The host runs requests side by side, so the copy is sent only once the
    // open has answered (as the client awaits its open): sent together, the
    // copy could find the file not yet loaded.
    const std::string script = std::string("set -e\n") + "mount -t tmpfs " + c.mount +
                               " tmpfs \"$MNT\"\n"
                               "{ cat \"$AFTER/open\"\n"
                               "  for _ in $(seq 3000); do grep -qs '\"id\":1' \"$AFTER/host.out\" && break; sleep 0.01; done\n"
                               "  cat \"$AFTER/copy\"\n"
                               "} | XDG_DATA_HOME=\"$HOME_DIR\" \"$HOST\" > \"$AFTER/host.out\"\n"
                               "ls -A \"$MNT\" > \"$AFTER/listing\"\n";
    ProcessResult r = run_process({"unshare", "-Urm", "bash", "-c", script},
                                  {"MNT=" + mount_point.path().string(), "HOME_DIR=" + root.path().string(),
                                   "HOST=" NIVAKHA_HOST_PATH, "AFTER=" + after.path().string()},
                                  "");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::vector<nlohmann::json> answers = json_lines(read_bytes(after.path() / "host.out"));
    EXPECT_EQ(answers, (std::vector<nlohmann::json>{{{"id", 1}, {"ok", nullptr}}, {{"id", 2}, {"error", c.error}}}));
    EXPECT_EQ(read_bytes(after.path() / "listing"), "");
  }
}

}  // namespace
}  // namespace nivakha::test
