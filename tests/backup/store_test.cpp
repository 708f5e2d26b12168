// The backup folder, listing, folder size and deletion of automatic backups.
#include <fcntl.h>
#include <sys/stat.h>

#include "backup/fixture.h"

namespace nivakha::test {
namespace {

namespace fs = std::filesystem;

// Sets both the access time and the modification time to the given instant. Nanos allow two files
// to share a second but differ in fraction. The flags value 0 makes utimensat follow a link, and
// ASSERT_EQ here returns only from this helper, not from the test.
void set_mtime(const fs::path& file, std::int64_t seconds, long nanos = 0) {
  timespec times[2] = {{static_cast<time_t>(seconds), nanos}, {static_cast<time_t>(seconds), nanos}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

// Collects each entry's "name" in listing order, so a comparison checks both which files were
// listed and their order.
std::vector<std::string> listed_names(const nlohmann::json& listing) {
  std::vector<std::string> names;
  for (const auto& entry : listing) names.push_back(entry["name"]);
  return names;
}

TEST(BackupDir, IsTheBackupsFolderOfTheDataFolderAndIsCreated) {
  Host host;
  // backup_dir answers the backups folder under the data folder and creates it, as the next check
  // shows.
  EXPECT_EQ(host.ok("backup_dir"), host.backups().string());
  EXPECT_TRUE(fs::is_directory(host.backups()));
}

// Only real SQLite files with the extension "db" that are neither a system
// companion nor the staged preview are backups, in the backup folder and in
// any other folder alike.
TEST(ListBackups, ListsOnlyRealBackups) {
  Host host;
  host.open("vahro.db");
  TempFolder other;
  // The same layout is built twice: once in the backup folder, listed with dir null, and once in
  // another folder, listed by its path. Both must give the same single entry.
  for (bool in_backup_folder : {true, false}) {
    SCOPED_TRACE(in_backup_folder ? "backup folder" : "another folder");
    fs::path folder = in_backup_folder ? host.backups() : other.path();
    fs::create_directories(folder);
    const std::string backup = "auto-001-t-20250101-101010.db";
    // Every one of these is a real SQLite copy, yet only the first is listed. manual.DB shows the
    // extension must be lower-case db; .db has no name before its extension; the SYSTEM and System
    // spellings still count as companions; and the preview files are left out.
    for (const char* name :
         {"auto-001-t-20250101-101010.db", "auto-001-t-20250101-101010.system.db", "manual.DB", ".db", "x.SYSTEM.db",
          "y.System.db", "_restore-preview.db", "_restore-preview.system.db"}) {
      host.vacuum_into("vahro.db", folder / name);
    }
    std::string real = read_bytes(folder / backup);
    write_bytes(folder / "notes.txt", "not a backup\n");
    // The following files are not whole SQLite files or not regular files: wrong header text,
    // empty, only the first 10 bytes, a directory and a named pipe. Each is named .db, so only
    // content or file kind can exclude it.
    write_bytes(folder / "text.db", "SQLite format 2 and some text\n");
    write_bytes(folder / "empty.db", "");
    write_bytes(folder / "short.db", real.substr(0, 10));
    fs::create_directory(folder / "folder.db");
    ASSERT_EQ(mkfifo((folder / "pipe.db").c_str(), 0600), 0);

    nlohmann::json listing =
        in_backup_folder ? host.ok("list_backups", {{"dir", nullptr}}) : host.ok("list_backups", {{"dir", folder}});
    ASSERT_EQ(listed_names(listing), std::vector<std::string>{backup});
    struct stat info {};
    ASSERT_EQ(stat((folder / backup).c_str(), &info), 0);
    // Each entry carries the full path, the size in bytes and the modification time in whole
    // seconds, compared here against stat.
    EXPECT_EQ(listing[0]["path"], (folder / backup).string());
    EXPECT_EQ(listing[0]["size"], real.size());
    EXPECT_EQ(listing[0]["modified"], info.st_mtim.tv_sec);
  }
}

TEST(ListBackups, NewestFirstWithEqualSecondsInFolderOrder) {
  Host host;
  host.open("vahro.db");
  fs::create_directories(host.backups());
  struct File {
    const char* name;
    std::int64_t seconds;
    long nanos;
  };
  // c, d and e share one second; their fractions must not reorder them.
  const File files[] = {{"a.db", 1000, 0},       {"b.db", 3000, 0}, {"c.db", 2000, 900000000},
                        {"d.db", 2000, 1000000}, {"e.db", 2000, 0}, {"before-1970.db", -100, 0}};
  for (const File& f : files) {
    host.vacuum_into("vahro.db", host.backups() / f.name);
    set_mtime(host.backups() / f.name, f.seconds, f.nanos);
  }
  // The expected order of the three same-second files is taken from the directory iterator. So
  // ties keep folder order, rather than being sorted by name or by nanoseconds.
  std::vector<std::string> same_second;
  for (const auto& entry : fs::directory_iterator(host.backups())) {
    std::string name = entry.path().filename().string();
    if (name == "c.db" || name == "d.db" || name == "e.db") same_second.push_back(name);
  }

  // An empty object, with no dir key, lists the backup folder just as dir null does.
  nlohmann::json listing = host.ok("list_backups", nlohmann::json::object());
  std::vector<std::string> expected = {"b.db"};
  expected.insert(expected.end(), same_second.begin(), same_second.end());
  expected.insert(expected.end(), {"a.db", "before-1970.db"});
  EXPECT_EQ(listed_names(listing), expected);
  EXPECT_EQ(listing[0]["modified"], 3000);
  // The file dated -100 seconds is listed last, and its time is reported as 0 rather than as a
  // negative number.
  EXPECT_EQ(listing[5]["modified"], 0);
}

TEST(ListBackups, EmptyAndMissingFolders) {
  Host host;
  // With dir null, a missing backup folder is created, and the answer is an empty array rather
  // than an error.
  EXPECT_EQ(host.ok("list_backups", {{"dir", nullptr}}), nlohmann::json::array());
  EXPECT_TRUE(fs::is_directory(host.backups()));
  fs::path missing = host.data() / "no-such-folder";
  // A missing folder named explicitly is an error carrying the system's message, and unlike the
  // backup folder it is not created.
  EXPECT_EQ(host.error("list_backups", {{"dir", missing}}), "No such file or directory");
  EXPECT_FALSE(fs::exists(missing));
}

TEST(BackupFolderBytes, NewInstallationHasNoneAndKeepsAnEmptyFolder) {
  Host host;
  // A fresh installation answers 0 bytes, and the call still creates the backup folder, left
  // empty.
  EXPECT_EQ(host.ok("backup_folder_bytes"), 0);
  EXPECT_TRUE(fs::is_directory(host.backups()));
  EXPECT_TRUE(names_in(host.backups()).empty());
}

// Every file directly in the folder counts whatever its name; folders,
// their contents and links do not.
TEST(BackupFolderBytes, AddsTheFilesDirectlyInTheFolder) {
  Host host;
  TempFolder outside;
  write_bytes(host.backups() / "auto-1.db", std::string(1000, 'a'));
  write_bytes(host.backups() / "auto-1.system.db", std::string(200, 'b'));
  write_bytes(host.backups() / "_restore-preview.db", std::string(30, 'c'));
  write_bytes(host.backups() / ".restored-from", "/x.db");
  write_bytes(host.backups() / "notes.txt", std::string(7, 'd'));
  write_bytes(host.backups() / "sub" / "auto-2.db", std::string(5000, 'e'));
  write_bytes(outside.path() / "big.db", std::string(9000, 'f'));
  fs::create_symlink(outside.path() / "big.db", host.backups() / "link.db");
  // Worked sum: 1000 + 200 + 30 + 5 (the text "/x.db") + 7 = 1242. The 5000 bytes of sub/auto-2.db
  // and the 9000 bytes behind link.db are not counted.
  EXPECT_EQ(host.ok("backup_folder_bytes"), 1000 + 200 + 30 + 5 + 7);
}

// A run killed while it staged or restored leaves its hidden temporary
// files; the next run's backup store removes them before its first work, and
// nothing that is not exactly such a file.
TEST(BackupStore, RemovesTheLeftoversOfAKilledRunWhenItFirstWorks) {
  Host host;
  TempFolder outside;
  // Each leftover is a hidden name ending in ".tmp-" and twelve lower-case hex digits. They sit in
  // the backup folder, or in the data folder beside vahro.db, org-002.db and system.db, and each
  // is 100 bytes, so a missed removal would also change the byte count.
  const std::vector<std::string> leftovers = {
      "backups/._restore-preview.db.tmp-0123456789ab", "backups/._restore-preview.system.db.tmp-fedcba987654",
      "backups/.before-restore-20250102-030405-vahro.db.tmp-000000000000", "backups/..restored-from.tmp-abcdefabcdef",
      ".vahro.db.tmp-0123456789ab", ".org-002.db.tmp-0123456789ab", ".system.db.tmp-0123456789ab"};
  // Near misses that must survive: upper-case hex, 11 or 13 digits, a name without the leading
  // dot, a hidden .notes.db temporary in the data folder, and one inside a subfolder. Only
  // backups/.restored-from and auto-1.db are ordinary files.
  const std::vector<std::string> kept = {"backups/.restored-from", "backups/auto-1.db",
                                         "backups/.notes.tmp-0123456789AB", "backups/.x.tmp-0123456789a",
                                         "backups/x.db.tmp-0123456789ab", "backups/.x.tmp-0123456789abc",
                                         ".notes.db.tmp-0123456789ab", "backups/sub/.x.db.tmp-0123456789ab"};
  for (const std::string& name : leftovers) write_bytes(host.data() / name, std::string(100, 'x'));
  for (const std::string& name : kept) write_bytes(host.data() / name, "k");
  // A folder and a link that carry leftover-style names must stay, and the link's outside target
  // must be left untouched.
  fs::create_directories(host.backups() / ".dir.db.tmp-0123456789ab");
  write_bytes(outside.path() / "elsewhere.db", "keep me");
  fs::create_symlink(outside.path() / "elsewhere.db", host.backups() / ".link.db.tmp-0123456789ab");

  // Only the kept files directly in the backup folder count.
  EXPECT_EQ(host.ok("backup_folder_bytes"), 6);
  // The 6 above comes from the six one-byte kept files directly in backups/. The 100-byte
  // leftovers were already deleted before the sum was taken.
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(host.data() / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(host.data() / name)) << name;
  EXPECT_TRUE(fs::is_directory(host.backups() / ".dir.db.tmp-0123456789ab"));
  EXPECT_TRUE(fs::is_symlink(host.backups() / ".link.db.tmp-0123456789ab"));
  EXPECT_EQ(read_bytes(outside.path() / "elsewhere.db"), "keep me");

  // Later in the same run such a name may be a copy at work: it stays.
  write_bytes(host.data() / leftovers[0], "in use");
  // The cleanup happens once per run, at the store's first work, so this second call leaves the
  // rewritten leftover name alone.
  host.ok("backup_folder_bytes");
  EXPECT_TRUE(fs::exists(host.data() / leftovers[0]));
}

// Each case starts from the same folder; only what the case names may go.
TEST(DeleteAutoBackup, DeletesOnlyAutomaticBackupsOfTheBackupFolder) {
  // Every case starts from this layout. vahro.db and system.db are the live files opened through
  // the host; the rest are created in the loop below.
  const std::vector<std::string> layout = {"backups/auto-1.db",
                                           "backups/auto-1.system.db",
                                           "backups/auto-2.db",
                                           "backups/sub/auto-3.db",
                                           "backups/sub/auto-3.system.db",
                                           "backups/Auto-4.db",
                                           "backups/auto-5.DB",
                                           "backups/manual-6.db",
                                           "backups/auto-7.db",
                                           "backups/auto-7.system.db",
                                           "backups/auto-link.db",
                                           "backups/auto-dir.db",
                                           "vahro.db",
                                           "system.db"};
  // The path to delete, the expected error, and the exact layout entries that must disappear.
  struct Case {
    const char* path;   // under the data folder
    const char* error;  // "" for success, "refused" for the refusal text
    std::vector<std::string> deleted;
  };
  const Case cases[] = {
      {"backups/auto-1.db", "", {"backups/auto-1.db", "backups/auto-1.system.db"}},
      {"backups/auto-2.db", "", {"backups/auto-2.db"}},  // no companion
      {"backups/sub/../auto-1.db", "", {"backups/auto-1.db", "backups/auto-1.system.db"}},
      {"backups/sub/auto-3.db", "refused", {}},
      {"backups/Auto-4.db", "refused", {}},
      {"backups/auto-5.DB", "refused", {}},
      {"backups/manual-6.db", "refused", {}},
      {"backups/auto-link.db", "refused", {}},  // a link to the live books file
      {"backups/../vahro.db", "refused", {}},
      {"backups/auto-7.db", "refused", {}},  // its companion is a link to system.db
      {"backups/auto-missing.db", "No such file or directory", {}},
      {"backups/auto-dir.db", "Is a directory", {}},
  };
  // A fresh Host for each case, so one case's deletions cannot affect the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Host host;
    host.open("vahro.db");
    host.open("system");
    host.add_notes("vahro.db", "live", 1, 10);
    host.add_notes("system", "live", 1, 10);
    for (const std::string& name : layout) {
      if (name == "vahro.db" || name == "system.db") continue;
      if (name == "backups/auto-link.db") {
        // The target is relative, so it resolves from backups/ to the live vahro.db in the data
        // folder.
        fs::create_symlink("../vahro.db", host.data() / name);
      } else if (name == "backups/auto-7.system.db") {
        fs::create_symlink(host.data() / "system.db", host.data() / name);
      } else if (name == "backups/auto-dir.db") {
        fs::create_directories(host.data() / name);
      } else {
        write_bytes(host.data() / name, "deletion looks at names, not content");
      }
    }

    // The path is absolute under the data folder. A refusal echoes it verbatim after "not an
    // automatic backup: ".
    const std::string path = (host.data() / c.path).string();
    Answer answer = host.call("delete_auto_backup", {{"path", path}});
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(answer.ok) << answer.error;
      EXPECT_EQ(answer.value, nullptr);
    } else {
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(answer.error, std::string(c.error) == "refused" ? "not an automatic backup: " + path : c.error);
    }
    for (const std::string& name : layout) {
      bool gone = std::find(c.deleted.begin(), c.deleted.end(), name) != c.deleted.end();
      // symlink_status checks the link itself rather than its target, so a link that is present is
      // not mistaken for one that was deleted, and vice versa.
      EXPECT_EQ(fs::exists(fs::symlink_status(host.data() / name)), !gone) << name;
    }
    // Whatever the case, the live books and system files keep the notes added above, including
    // when a link to them was offered for deletion.
    EXPECT_EQ(read_state(host.data() / "vahro.db"), sound("live"));
    EXPECT_EQ(read_state(host.data() / "system.db"), sound("live"));
  }
}

}  // namespace
}  // namespace nivakha::test
