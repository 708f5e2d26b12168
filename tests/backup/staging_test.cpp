// Staging a backup for a read-only preview, and discarding it.
#include <random>

#include "backup/fixture.h"

namespace nivakha::test {
namespace {

namespace fs = std::filesystem;

const char* kNotABackup = "this file is not a database backup";

// The six names a preview can occupy in the backup folder: the staged books file and its system
// companion, each with SQLite's -wal and -shm files. The tests create any that are absent, so
// staging again or discarding must remove all six.
const std::vector<std::string> kStagedNames = {
    "_restore-preview.db",        "_restore-preview.db-wal",        "_restore-preview.db-shm",
    "_restore-preview.system.db", "_restore-preview.system.db-wal", "_restore-preview.system.db-shm"};

// The plain path: staging copies the source and its companion byte for byte under fixed names, and
// the staged file then opens for reading only.
TEST(StageBackup, StagesABackupAndItsCompanionForAReadOnlyPreview) {
  Host host;
  make_live_files(host);
  TempFolder usb;
  fs::path source = usb.path() / "auto-001-t-20250101-101010.db";
  write_backup(host, source, "backup", true);

  // stage_backup answers with the path of the staged copy inside the backup folder, not with the
  // source path.
  EXPECT_EQ(host.ok("stage_backup", {{"source", source}}), (host.backups() / "_restore-preview.db").string());
  EXPECT_EQ(read_bytes(host.backups() / "_restore-preview.db"), read_bytes(source));
  EXPECT_EQ(read_bytes(host.backups() / "_restore-preview.system.db"), read_bytes(companion_of(source)));
  EXPECT_EQ(host.ok("staged_has_system"), true);

  host.open("staged");
  EXPECT_EQ(host.select("staged", "SELECT DISTINCT tag FROM note"), (nlohmann::json{{{"tag", "backup"}}}));
  // The staged database is opened for reading only, so a DELETE is refused with "not allowed"
  // instead of running.
  EXPECT_EQ(host.error("db_execute",
                       {{"file", "staged"}, {"query", "DELETE FROM note"}, {"values", nlohmann::json::array()}}),
            "not allowed");
  host.close("staged");
  // Once the preview is closed, only the two staged files remain; reading it leaves no -wal or
  // -shm file behind.
  EXPECT_EQ(names_in(host.backups()), (std::vector<std::string>{"_restore-preview.db", "_restore-preview.system.db"}));
}

// Which file beside the source counts as its system companion.
TEST(StageBackup, FindsTheCompanionBesideTheSource) {
  // One companion scenario: the file names to create, what kind of companion to write, and whether
  // staging should then report a system file.
  struct Case {
    const char* name;
    std::string source;          // under the source folder
    std::string companion;       // written beside it ("" for none)
    std::string companion_kind;  // "backup", "text" or "truncated"
    bool has_system;
  };
  const Case cases[] = {
      {"lower-case extension", "b.db", "b.system.db", "backup", true},
      {"capital extension", "B.DB", "B.system.db", "backup", true},
      {"no companion", "b.db", "", "", false},
      {"a text file as companion", "b.db", "b.system.db", "text", false},
      {"a damaged companion", "b.db", "b.system.db", "truncated", false},
      {"source without the db extension", "b.sqlite", "b.system.db", "backup", false},
      {"through a link", "link.db", "real/b.system.db", "backup", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    make_live_files(host, 40, 2000);
    TempFolder usb;
    fs::path source = usb.path() / c.source;
    // link.db points at real/b.db, and the companion sits beside that target as real/b.system.db.
    // So has_system being true shows that the companion is looked for beside the resolved file,
    // not beside the link.
    if (c.source == "link.db") {
      write_backup(host, usb.path() / "real" / "b.db", "backup", false);
      fs::create_symlink(usb.path() / "real" / "b.db", source);
    } else {
      write_backup(host, source, "backup", false);
    }
    if (!c.companion.empty()) {
      fs::path companion = usb.path() / c.companion;
      // The companion starts as a real copy of the system database. The "text" kind then
      // overwrites it, and the "truncated" kind halves its size, so each is no longer a whole
      // database.
      host.vacuum_into("system", companion);
      if (c.companion_kind == "text") write_bytes(companion, "users and settings\n");
      if (c.companion_kind == "truncated") fs::resize_file(companion, fs::file_size(companion) / 2);
    }
    // Staging succeeds in every case. Only staged_has_system shows whether a companion came along,
    // so an absent or damaged companion is dropped rather than failing the stage.
    EXPECT_EQ(host.ok("stage_backup", {{"source", source}}), (host.backups() / "_restore-preview.db").string());
    EXPECT_EQ(host.ok("staged_has_system"), c.has_system);
  }
}

// A second preview replaces the first completely, including a system file
// and SQLite's files of the first.
TEST(StageBackup, StagingTwiceReplacesThePreviewWhole) {
  Host host;
  make_live_files(host);
  TempFolder usb;
  write_backup(host, usb.path() / "first.db", "first", true);
  write_backup(host, usb.path() / "second.db", "second", false);

  host.ok("stage_backup", {{"source", usb.path() / "first.db"}});
  // Any of the six names the first stage did not create is written now, so the second stage has to
  // clear a full set.
  for (const std::string& name : kStagedNames) {
    if (!fs::exists(host.backups() / name)) write_bytes(host.backups() / name, "left by SQLite");
  }
  host.ok("stage_backup", {{"source", usb.path() / "second.db"}});
  EXPECT_EQ(host.ok("staged_has_system"), false);
  // The second source has no companion, so the first preview's system file has to be gone, along
  // with every -wal and -shm name.
  EXPECT_EQ(names_in(host.backups()), std::vector<std::string>{"_restore-preview.db"});
  host.open("staged");
  EXPECT_EQ(host.select("staged", "SELECT DISTINCT tag FROM note"), (nlohmann::json{{{"tag", "second"}}}));
}

// Anything that is not a whole SQLite file is refused before the preview
// changes: the previous preview, with its system file, stays as it was.
TEST(StageBackup, RefusesWhatIsNotAWholeDatabase) {
  Host host;
  make_live_files(host, 60, 2000);
  TempFolder usb;
  write_backup(host, usb.path() / "good.db", "good", true);
  std::string real = read_bytes(usb.path() / "good.db");
  // A fixed seed of 7 gives the same noise on every run, so a failure repeats.
  std::mt19937 random(7);
  std::string noise(64 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(random());

  struct Case {
    const char* name;
    std::string content;  // written to the source
  };
  const Case cases[] = {
      {"text.db", "a list of donors\n"},
      {"empty.db", ""},
      {"random.db", noise},
      {"header-then-noise.db", std::string("SQLite format 3\0", 16) + noise},
      {"truncated.db", real.substr(0, real.size() / 2)},
      {"header-only.db", real.substr(0, 100)},
  };
  // A good backup with its companion is staged first. This gives a preview, with a system file,
  // whose survival each refusal below can check.
  host.ok("stage_backup", {{"source", usb.path() / "good.db"}});
  const std::vector<std::string> staged = names_in(host.backups());
  const std::string preview = read_bytes(host.backups() / "_restore-preview.db");
  const std::string preview_system = read_bytes(host.backups() / "_restore-preview.system.db");

  auto expect_preview_kept = [&] {
    EXPECT_EQ(names_in(host.backups()), staged);
    EXPECT_EQ(read_bytes(host.backups() / "_restore-preview.db"), preview);
    EXPECT_EQ(read_bytes(host.backups() / "_restore-preview.system.db"), preview_system);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path source = usb.path() / c.name;
    write_bytes(source, c.content);
    // A good companion does not make a bad backup acceptable.
    fs::copy_file(usb.path() / "good.system.db", companion_of(source), fs::copy_options::overwrite_existing);
    EXPECT_EQ(host.error("stage_backup", {{"source", source}}), kNotABackup);
    expect_preview_kept();
  }
  // A path that does not exist and a folder given as the source get the same refusal, and neither
  // disturbs the preview.
  for (const fs::path& source : {usb.path() / "missing.db", usb.path()}) {
    SCOPED_TRACE(source);
    EXPECT_EQ(host.error("stage_backup", {{"source", source}}), kNotABackup);
    expect_preview_kept();
  }
}

TEST(DiscardStagedBackup, DeletesTheSixStagedFilesAndNothingElse) {
  Host host;
  make_live_files(host);
  // The backup is placed in the backup folder itself, so discarding has to tell the staged names
  // apart from the other backups there.
  write_backup(host, host.backups() / "auto-1.db", "backup", true);
  host.ok("stage_backup", {{"source", host.backups() / "auto-1.db"}});
  for (const std::string& name : kStagedNames) {
    if (!fs::exists(host.backups() / name)) write_bytes(host.backups() / name, "left by SQLite");
  }

  // A successful discard answers null.
  EXPECT_EQ(host.ok("discard_staged_backup"), nullptr);
  EXPECT_EQ(names_in(host.backups()), (std::vector<std::string>{"auto-1.db", "auto-1.system.db"}));
  EXPECT_EQ(host.ok("staged_has_system"), false);
  // After a discard, the name "staged" has nothing behind it and cannot be opened.
  EXPECT_EQ(host.error("db_open", {{"file", "staged"}}), "no backup is being looked into");
  EXPECT_EQ(host.ok("discard_staged_backup"), nullptr);  // nothing staged is no failure
}

}  // namespace
}  // namespace nivakha::test
