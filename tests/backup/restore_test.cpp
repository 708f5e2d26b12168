// Restoring the staged preview over the live files, in the program's own
// process (the window records the restart instead of performing it).
#include "backup/fixture.h"

namespace nivakha::test {
namespace {

namespace fs = std::filesystem;

// Shared by every restore here, so the safety copies are named
// "before-restore-20250102-030405-vahro.db" and "before-restore-20250102-030405.system.db", and a
// second restore in one test reuses the same names.
const char* kStamp = "20250102-030405";

// Names of files under folder (recursively) that a restore leaves only when
// it was interrupted: its hidden temporary files.
std::vector<std::string> temporary_files(const fs::path& folder) {
  // recursive_directory_iterator is built without an error code, so a missing folder throws
  // filesystem_error rather than giving an empty list.
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Matches ".tmp-" anywhere in the file name and records the whole path, so a failing test
    // shows where the leftover lies.
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) found.push_back(entry.path());
  }
  return found;
}

// A null file leaves the "file" key out, and the restore then targets the books file vahro.db;
// restore_args("x", false, "org-001.db") adds "file": "org-001.db" beside original, stamp and
// withSystem.
nlohmann::json restore_args(const std::string& original, bool with_system, const nlohmann::json& file = nullptr) {
  nlohmann::json args = {{"original", original}, {"stamp", kStamp}, {"withSystem", with_system}};
  if (!file.is_null()) args["file"] = file;
  return args;
}

TEST(RestoreDatabase, ReplacesBooksAndSystemKeepsSafetyCopiesAndRestarts) {
  Host host;
  make_live_files(host);
  host.open("vahro.db");  // a second use: closed all the same
  host.open("org-002.db");
  TempFolder usb;
  const std::string original = (usb.path() / "auto-001-t-20250101-101010.db").string();
  write_backup(host, original, "backup", true);
  host.ok("stage_backup", {{"source", original}});

  // A successful restore ends in restart() and never answers. RecordingWindow only counts the
  // restart, and call() waits only on commands starting "db_", so it returns with replied still
  // false.
  Answer answer = host.call("restore_database", restore_args(original, true));
  EXPECT_FALSE(answer.replied) << answer.error;
  EXPECT_EQ(host.window().restarts, 1);
  EXPECT_EQ(host.db().open_count("vahro.db"), 0u);
  EXPECT_EQ(host.db().open_count("system"), 0u);
  // A file the restore does not replace keeps its one open use.
  EXPECT_EQ(host.db().open_count("org-002.db"), 1u);

  // The old log and shared memory are gone; nothing half-done is left.
  for (const char* name : {"vahro.db-wal", "vahro.db-shm", "system.db-wal", "system.db-shm"}) {
    EXPECT_FALSE(fs::exists(host.data() / name)) << name;
  }
  EXPECT_EQ(temporary_files(host.data()), std::vector<std::string>{});
  // The original lives outside the data folder, so the backups folder holds just the marker and
  // the two safety copies of the live files.
  EXPECT_EQ(names_in(host.backups()),
            (std::vector<std::string>{".restored-from", std::string("before-restore-") + kStamp + "-vahro.db",
                                      std::string("before-restore-") + kStamp + ".system.db"}));
  EXPECT_EQ(read_state(host.data() / "vahro.db"), sound("backup"));
  EXPECT_EQ(read_state(host.data() / "system.db"), sound("backup-system"));
  EXPECT_EQ(read_state(host.backups() / (std::string("before-restore-") + kStamp + "-vahro.db")), sound("live"));
  EXPECT_EQ(read_state(host.backups() / (std::string("before-restore-") + kStamp + ".system.db")),
            sound("live-system"));

  // The safety copies are backups like any other.
  nlohmann::json listing = host.ok("list_backups", {{"dir", nullptr}});
  EXPECT_EQ(listing.size(), 1u);
  // Reading leaves the marker for the take that follows the audit entry.
  EXPECT_EQ(host.ok("read_restore_marker"), original);
  EXPECT_EQ(host.ok("read_restore_marker"), original);
  // Taking returns the original and removes the marker, so a later read or take both give null.
  EXPECT_EQ(host.ok("take_restore_marker"), original);
  EXPECT_EQ(host.ok("read_restore_marker"), nullptr);
  EXPECT_EQ(host.ok("take_restore_marker"), nullptr);
}

TEST(RestoreDatabase, BooksAloneLeavesTheSystemFileOpenAndAsItWas) {
  Host host;
  make_live_files(host);
  write_backup(host, host.backups() / "auto-1.db", "backup", true);
  host.ok("stage_backup", {{"source", host.backups() / "auto-1.db"}});
  // Raw bytes, not just tags, so the check proves system.db was not rewritten at all.
  const std::string system_before = read_bytes(host.data() / "system.db");

  EXPECT_FALSE(host.call("restore_database", restore_args("auto-1.db", false)).replied);
  EXPECT_EQ(host.window().restarts, 1);
  // With withSystem false the system file is neither closed nor replaced.
  EXPECT_EQ(host.db().open_count("system"), 1u);
  EXPECT_EQ(read_bytes(host.data() / "system.db"), system_before);
  EXPECT_FALSE(fs::exists(host.backups() / (std::string("before-restore-") + kStamp + ".system.db")));
  EXPECT_EQ(read_state(host.data() / "vahro.db"), sound("backup"));
  EXPECT_EQ(host.select("system", "SELECT DISTINCT tag FROM note"), (nlohmann::json{{{"tag", "live-system"}}}));
}

// Every refusal comes before anything is closed or changed.
TEST(RestoreDatabase, RefusalsChangeNothing) {
  // Damaged stages a full backup and then cuts its preview in half; Nothing stages no backup at
  // all.
  enum class Staged { WithSystem, BooksOnly, Nothing, Damaged };
  struct Case {
    const char* name;
    Staged staged;
    nlohmann::json args;
    std::string error;
  };
  const Case cases[] = {
      {"number 001", Staged::WithSystem, restore_args("x", false, "org-001.db"),
       "not an organisation file: org-001.db"},
      {"number 100", Staged::WithSystem, restore_args("x", false, "org-100.db"),
       "not an organisation file: org-100.db"},
      {"capitals", Staged::WithSystem, restore_args("x", false, "ORG-002.db"), "not an organisation file: ORG-002.db"},
      {"system name", Staged::WithSystem, restore_args("x", false, "system"), "not an organisation file: system"},
      {"system file", Staged::WithSystem, restore_args("x", false, "system.db"), "not an organisation file: system.db"},
      {"a path", Staged::WithSystem, restore_args("x", false, "../vahro.db"), "not an organisation file: ../vahro.db"},
      {"nothing staged", Staged::Nothing, restore_args("x", false), "this file is not a database backup"},
      {"damaged preview", Staged::Damaged, restore_args("x", false), "this file is not a database backup"},
      {"no staged system file", Staged::BooksOnly, restore_args("x", true), "this backup has no system file"},
      {"stamp leaving the folder",
       Staged::WithSystem,
       {{"original", "x"}, {"stamp", "../../x"}, {"withSystem", false}},
       "not allowed"},
      {"missing stamp",
       Staged::WithSystem,
       {{"original", "x"}, {"withSystem", false}},
       "invalid arguments for command restore_database: missing stamp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh host per case, so one case's open files, restarts or staged preview cannot leak into
    // the next.
    Host host;
    make_live_files(host);
    if (c.staged != Staged::Nothing) {
      write_backup(host, host.backups() / "auto-1.db", "backup", c.staged != Staged::BooksOnly);
      host.ok("stage_backup", {{"source", host.backups() / "auto-1.db"}});
      // After staging, the preview is the only staged copy left in the backups folder. In
      // BooksOnly no companion was written, and fs::remove then just returns false.
      fs::remove(host.backups() / "auto-1.db");
      fs::remove(host.backups() / "auto-1.system.db");
    }
    if (c.staged == Staged::Damaged) {
      fs::path preview = host.backups() / "_restore-preview.db";
      // Halving the size, for example 40960 bytes to 20480, leaves a file that no longer reads as
      // a sound database.
      fs::resize_file(preview, fs::file_size(preview) / 2);
    }
    const std::vector<std::string> backups_before = names_in(host.backups());
    const std::string books_before = read_bytes(host.data() / "vahro.db");
    const std::string system_before = read_bytes(host.data() / "system.db");

    // Each refusal must leave both live files open once, the backups folder listing unchanged and
    // both files byte for byte as before.
    EXPECT_EQ(host.error("restore_database", c.args), c.error);
    EXPECT_EQ(host.window().restarts, 0);
    EXPECT_EQ(host.db().open_count("vahro.db"), 1u);
    EXPECT_EQ(host.db().open_count("system"), 1u);
    EXPECT_EQ(names_in(host.backups()), backups_before);
    EXPECT_EQ(read_bytes(host.data() / "vahro.db"), books_before);
    EXPECT_EQ(read_bytes(host.data() / "system.db"), system_before);
  }
}

TEST(RestoreDatabase, CreatesAnOrganisationFileThatDidNotExist) {
  Host host;
  make_live_files(host);
  // The backup has no companion, and org-003.db has no live file, so the restore has nothing to
  // keep a safety copy of.
  write_backup(host, host.backups() / "auto-1.db", "backup", false);
  host.ok("stage_backup", {{"source", host.backups() / "auto-1.db"}});

  EXPECT_FALSE(host.call("restore_database", restore_args("auto-1.db", false, "org-003.db")).replied);
  EXPECT_EQ(host.window().restarts, 1);
  EXPECT_EQ(read_state(host.data() / "org-003.db"), sound("backup"));
  EXPECT_FALSE(fs::exists(host.backups() / (std::string("before-restore-") + kStamp + "-org-003.db")));
  // Restoring an organisation file leaves the books file as it was.
  EXPECT_EQ(read_state(host.data() / "vahro.db"), sound("live"));
}

TEST(RestoreDatabase, AReusedStampOverwritesTheEarlierSafetyCopy) {
  Host host;
  make_live_files(host);
  write_backup(host, host.backups() / "auto-1.db", "first", false);
  write_backup(host, host.backups() / "auto-2.db", "second", false);
  const fs::path safety = host.backups() / (std::string("before-restore-") + kStamp + "-vahro.db");

  host.ok("stage_backup", {{"source", host.backups() / "auto-1.db"}});
  host.call("restore_database", restore_args("auto-1.db", false));
  // The first restore saved the live books, tagged "live", and replaced them with "first".
  EXPECT_EQ(read_state(safety), sound("live"));
  host.ok("stage_backup", {{"source", host.backups() / "auto-2.db"}});
  host.call("restore_database", restore_args("auto-2.db", false));
  EXPECT_EQ(host.window().restarts, 2);
  // The second restore saved the books as they then were, "first", over the earlier safety copy
  // under the same stamp.
  EXPECT_EQ(read_state(safety), sound("first"));
  EXPECT_EQ(read_state(host.data() / "vahro.db"), sound("second"));
  // The marker names the original of the latest restore only.
  EXPECT_EQ(host.ok("take_restore_marker"), "auto-2.db");
}

// After the restart the restored file is opened afresh, and a file older
// than the program is upgraded with the usual announcement.
TEST(RestoreDatabase, AnOlderRestoredFileIsUpgradedWhenOpenedAfterTheRestart) {
  TempFolder root;
  const fs::path data = root.path() / "in.orvalis.vahro";
  {
    // Leaving this scope destroys the host and its dispatcher before the newer program opens the
    // same data folder.
    Host old_program(data, note_scripts());
    make_live_files(old_program);
    write_backup(old_program, old_program.backups() / "auto-1.db", "backup", false);
  }
  {
    Host program(data, note_scripts_v2());
    program.open("vahro.db");
    program.ok("stage_backup", {{"source", program.backups() / "auto-1.db"}});
    program.call("restore_database", restore_args("auto-1.db", false));
    // Without the restart the later checks have no meaning, so the test stops here.
    ASSERT_EQ(program.window().restarts, 1);
  }
  // A third host on the same folder plays the program after the restart; the marker was kept on
  // disk, so it is still there.
  Host restarted(data, note_scripts_v2());
  EXPECT_EQ(restarted.ok("take_restore_marker"), "auto-1.db");
  restarted.open("vahro.db");
  // The one expected event shows the restored file, built by the first script only, being upgraded
  // by script 2; written is null because that column is new.
  auto events = restarted.events().take();
  EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{{"db-upgrading", "\"vahro.db\""}}));
  EXPECT_EQ(restarted.select("vahro.db", "SELECT DISTINCT tag, written FROM note"),
            (nlohmann::json{{{"tag", "backup"}, {"written", nullptr}}}));
}

// A restore that fails after the books file was replaced (here the marker
// cannot be written) does not restart; the client opens the replaced file
// again in the same run, and it is upgraded like any file first opened.
TEST(RestoreDatabase, AFileReplacedByAFailedRestoreIsUpgradedWhenOpenedAgain) {
  TempFolder root;
  const fs::path data = root.path() / "in.orvalis.vahro";
  {
    Host old_program(data, note_scripts());
    make_live_files(old_program);
    write_backup(old_program, old_program.backups() / "auto-1.db", "backup", false);
  }
  Host program(data, note_scripts_v2());
  program.open("vahro.db");
  program.ok("stage_backup", {{"source", program.backups() / "auto-1.db"}});
  // A folder where the marker file should go makes writing the marker fail with the system's "Is a
  // directory" text, after the books file was already replaced.
  fs::create_directory(program.backups() / ".restored-from");
  // Drops the events of the open above, so only those after the failed restore are compared.
  program.events().take();

  EXPECT_EQ(program.error("restore_database", restore_args("auto-1.db", false)), "Is a directory");
  EXPECT_EQ(program.window().restarts, 0);
  // The failed restore closed the books file and did not open it again.
  EXPECT_EQ(program.db().open_count("vahro.db"), 0u);
  program.open("vahro.db");
  EXPECT_EQ(program.events().take(),
            (std::vector<std::pair<std::string, std::string>>{{"db-upgrading", "\"vahro.db\""}}));
  EXPECT_EQ(program.select("vahro.db", "SELECT DISTINCT tag, written FROM note"),
            (nlohmann::json{{{"tag", "backup"}, {"written", nullptr}}}));
  // Even a failed restore removes its temporary files.
  EXPECT_EQ(temporary_files(data), std::vector<std::string>{});
}

TEST(TakeRestoreMarker, IsNullWithoutARestore) {
  Host host;
  // A fresh data folder has no marker, so taking gives null rather than an error.
  EXPECT_EQ(host.ok("take_restore_marker"), nullptr);
}

}  // namespace
}  // namespace nivakha::test
