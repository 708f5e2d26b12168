// Paths a hostile client may hand the host: with a NUL inside (the system
// would see only the part before it), and copies through links that lead
// into the data folder. Each is refused before anything is touched; the
// folders hold exactly what they held before.
#include "backup/fixture.h"
#include "db/guard.h"

namespace nivakha::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every entry under root, recursively, with the size of each file: what a
// refused command must leave exactly as it was.
std::vector<std::string> listing(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string line = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      line += " -> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      line += " " + std::to_string(entry.file_size());
    }
    out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string with_nul(const std::string& before, const std::string& after) { return before + std::string(1, '\0') + after; }

std::string argument_error(const std::string& command, const std::string& arg) {
  return "invalid arguments for command " + command + ": " + arg + " must not contain a NUL character";
}

// A data folder with live files, an automatic backup with its companion, a
// staged preview, and a folder outside the data folder (a USB stick).
class HostilePaths : public testing::Test {
 protected:
  void SetUp() override {
    make_live_files(host_);
    write_backup(host_, host_.backups() / "auto-1.db", "backup", true);
    write_backup(host_, usb() / "x.db", "usb", false);
    fs::create_directories(usb());
    host_.ok("stage_backup", {{"source", (host_.backups() / "auto-1.db").string()}});
  }

  fs::path root() const { return host_.data().parent_path(); }
  fs::path usb() const { return root() / "usb"; }

  // Runs a command that must be refused with error, and checks that no
  // file anywhere under the root changed.
  void expect_refused(const std::string& command, const json& args, const std::string& error) {
    std::vector<std::string> before = listing(root());
    EXPECT_EQ(host_.error(command, args), error) << command << " " << args.dump();
    EXPECT_EQ(listing(root()), before) << command << " " << args.dump();
  }

  Host host_;
};

TEST_F(HostilePaths, ANulInsideAPathANameOrAStampIsRefusedBeforeAnythingIsTouched) {
  const std::string data = host_.data().string();
  const std::string backups = host_.backups().string();
  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"db_execute",
       {{"file", "vahro.db"}, {"query", "VACUUM INTO $1"}, {"values", {with_nul(data + "/org-003.db", "/x.db")}}},
       db::kRefusal},
      {"db_execute",
       {{"file", "vahro.db"}, {"query", "VACUUM INTO $1"}, {"values", {with_nul(usb().string() + "/a.db", "b.db")}}},
       db::kRefusal},
      {"db_open", {{"file", with_nul("org-002.db", "")}}, argument_error("db_open", "file")},
      {"db_select",
       {{"file", with_nul("vahro.db", "x")}, {"query", "SELECT 1"}, {"values", json::array()}},
       argument_error("db_select", "file")},
      {"db_close", {{"file", with_nul("vahro.db", "")}}, argument_error("db_close", "file")},
      {"stage_backup", {{"source", with_nul(usb().string() + "/x.db", ".txt")}}, argument_error("stage_backup", "source")},
      {"list_backups", {{"dir", with_nul(backups, "/nothing")}}, argument_error("list_backups", "dir")},
      {"delete_auto_backup",
       {{"path", with_nul(backups + "/auto-1.db", ".keep")}},
       argument_error("delete_auto_backup", "path")},
      {"restore_database",
       {{"original", "/media/usb/x.db"}, {"stamp", with_nul("20250102", "-030405")}, {"withSystem", false}},
       argument_error("restore_database", "stamp")},
      {"restore_database",
       {{"original", "/media/usb/x.db"}, {"stamp", "20250102-030405"}, {"withSystem", false},
        {"file", with_nul("org-002.db", "")}},
       argument_error("restore_database", "file")},
      {"restore_database",
       {{"original", with_nul("/media/usb/x.db", "y")}, {"stamp", "20250102-030405"}, {"withSystem", false}},
       argument_error("restore_database", "original")},
      {"save_pdf", {{"path", with_nul(usb().string() + "/report", ".pdf")}}, argument_error("save_pdf", "path")},
  };
  for (const Case& c : cases) expect_refused(c.command, c.args, c.error);
  // Nothing was closed by the refused restores, and the preview stays.
  EXPECT_EQ(host_.select("vahro.db", "SELECT count(*) AS n FROM note")[0]["n"], 3);
  EXPECT_TRUE(host_.ok("staged_has_system").get<bool>());
}

TEST_F(HostilePaths, VacuumIntoALinkOrThroughALinkIsRefused) {
  const fs::path data = host_.data();
  fs::create_directories(usb() / "inner");
  std::ofstream(data / "org-005.db").close();  // an empty file SQLite would copy into
  std::ofstream(data / "notes.db").close();
  std::ofstream(usb() / "empty.db").close();
  fs::create_symlink(data / "org-003.db", usb() / "dangling.db");
  fs::create_symlink(data / "org-005.db", usb() / "to-empty-program-file.db");
  fs::create_symlink(data / "notes.db", usb() / "to-data-folder.db");
  fs::create_symlink(usb() / "empty.db", usb() / "to-usb.db");
  fs::create_symlink(usb() / "missing.db", usb() / "dangling-outside.db");
  fs::create_directory_symlink(data, usb() / "data-folder");
  fs::create_hard_link(data / "org-005.db", usb() / "hard-link.db");

  for (const char* name : {"dangling.db", "to-empty-program-file.db", "to-data-folder.db", "to-usb.db",
                           "dangling-outside.db", "data-folder/copy.db", "hard-link.db"}) {
    SCOPED_TRACE(name);
    expect_refused("db_execute",
                   {{"file", "vahro.db"}, {"query", "VACUUM INTO $1"}, {"values", {(usb() / name).string()}}},
                   db::kRefusal);
  }
  // A plain new file beside them is written as before.
  host_.vacuum_into("vahro.db", usb() / "inner" / "copy.db");
  EXPECT_EQ(read_state(usb() / "inner" / "copy.db"), sound("live"));
}

}  // namespace
}  // namespace nivakha::test
