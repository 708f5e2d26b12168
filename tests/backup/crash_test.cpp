// A restore interrupted at any moment, by a crash or by a failing step (a
// full disk), leaves every live file either as it was or fully restored,
// and the program restarts only after every step succeeded.
#include <csignal>

#include "backup/fixture.h"

namespace nivakha::test {
namespace {

namespace fs = std::filesystem;

const char* kStamp = "20250102-030405";
const std::string kVahroFolder = "in.orvalis.vahro";

// How the live books file stands when the restore begins.
enum class Live {
  Clean,          // closed normally
  LeftoverLog,    // the program crashed with a committed change still in the write-ahead log
  HotJournal,     // the program crashed in the middle of a change (rollback journal)
  NotYetCreated,  // an organisation whose file was never made
};

struct Scenario {
  const char* name;
  Live live;
  bool with_system;
};

void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

// A data folder with live files, a staged backup with its system file, and
// the books file left as the scenario says.
class Template {
 public:
  explicit Template(const Scenario& s) : scenario_(s) {
    Host host(data(), note_scripts());
    // Files of a few copy chunks each, so that a copy can stop in its middle.
    make_live_files(host, 50, 4000);
    write_backup(host, host.backups() / "auto-1.db", "backup", true);
    host.ok("stage_backup", {{"source", host.backups() / "auto-1.db"}});
    fs::remove(host.backups() / "auto-1.db");
    fs::remove(host.backups() / "auto-1.system.db");
  }

  // Called once the template's own host has closed its files.
  void leave_live_file() {
    const fs::path books = data() / "vahro.db";
    if (scenario_.live == Live::LeftoverLog || scenario_.live == Live::HotJournal) {
      const char* mode = scenario_.live == Live::LeftoverLog ? "leave-log" : "leave-journal";
      ProcessResult r = run_process({NIVAKHA_FAULT_CHILD_PATH, mode, books.string()}, {}, "");
      ASSERT_EQ(r.exit_code, 0) << r.out;
      const char* leftover = scenario_.live == Live::LeftoverLog ? "vahro.db-wal" : "vahro.db-journal";
      ASSERT_GT(fs::file_size(data() / leftover), 0u) << "the crash left no " << leftover;
    }
  }

  // A fresh copy of the template's data folder.
  fs::path copy_to(const fs::path& root) const {
    fs::copy(data(), root / kVahroFolder, fs::copy_options::recursive);
    return root / kVahroFolder;
  }

  std::string books_name() const { return scenario_.live == Live::NotYetCreated ? "org-003.db" : "vahro.db"; }
  FileState books_before() const {
    switch (scenario_.live) {
      case Live::LeftoverLog:
        return sound("live-log");
      case Live::NotYetCreated:
        return {};
      default:
        return sound("live");
    }
  }
  std::string restore_args() const {
    nlohmann::json args = {{"original", "/media/usb/auto-1.db"},
                           {"stamp", kStamp},
                           {"withSystem", scenario_.with_system},
                           {"file", books_name()}};
    return args.dump();
  }
  fs::path data() const { return folder_.path() / kVahroFolder; }

 private:
  Scenario scenario_;
  TempFolder folder_;
};

std::vector<std::string> temporary_files(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) found.push_back(entry.path());
  }
  return found;
}

class InterruptedRestore : public testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    tmpl_ = std::make_unique<Template>(GetParam());
    tmpl_->leave_live_file();
    if (HasFatalFailure()) return;
    // One undisturbed run names the fault points in order.
    TempFolder run;
    fs::path data = tmpl_->copy_to(run.path());
    ProcessResult r = run_process({NIVAKHA_FAULT_CHILD_PATH, "count", data.string(), tmpl_->restore_args()}, {}, "");
    for (const nlohmann::json& line : json_lines(r.out)) {
      if (line.contains("point")) points_.push_back(line["point"]);
    }
    std::vector<nlohmann::json> lines = json_lines(r.out);
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.back(), (nlohmann::json{{"event", "restart"}, {"payload", nullptr}})) << r.out;
    ASSERT_EQ(read_state(data / tmpl_->books_name()), sound("backup"));
  }

  // Position (1-based) of a point; a run stopped at a point at or before it
  // has not done that step.
  std::size_t position(const std::string& point) const {
    auto it = std::find(points_.begin(), points_.end(), point);
    return it == points_.end() ? points_.size() + 1 : static_cast<std::size_t>(it - points_.begin()) + 1;
  }

  // What every file must hold after a run stopped at point n.
  void expect_files_after_stop(const fs::path& data, std::size_t n) {
    const Scenario& s = GetParam();
    const fs::path backups = data / "backups";
    const bool books_replaced = n > position("books:rename");
    EXPECT_EQ(read_state(data / tmpl_->books_name()), books_replaced ? sound("backup") : tmpl_->books_before());
    const bool system_replaced = s.with_system && n > position("system:rename");
    EXPECT_EQ(read_state(data / "system.db"), system_replaced ? sound("backup-system") : sound("live-system"));

    // A safety copy, once there, is whole.
    const fs::path books_safety = backups / ("before-restore-" + std::string(kStamp) + "-" + tmpl_->books_name());
    const bool books_safety_made = s.live != Live::NotYetCreated && n > position("books-safety:rename");
    EXPECT_EQ(read_state(books_safety), books_safety_made ? tmpl_->books_before() : FileState{});
    const fs::path system_safety = backups / ("before-restore-" + std::string(kStamp) + ".system.db");
    const bool system_safety_made = s.with_system && n > position("system-safety:rename");
    EXPECT_EQ(read_state(system_safety), system_safety_made ? sound("live-system") : FileState{});

    EXPECT_EQ(fs::exists(backups / ".restored-from"), n > position("marker:rename"));
  }

  std::unique_ptr<Template> tmpl_;
  std::vector<std::string> points_;
};

TEST_P(InterruptedRestore, KilledAtAnyPointLeavesEachFileOldOrNewAndWhole) {
  ASSERT_GT(points_.size(), 20u);
  for (std::size_t n = 1; n <= points_.size(); ++n) {
    SCOPED_TRACE("killed at " + std::to_string(n) + ": " + points_[n - 1]);
    TempFolder run;
    fs::path data = tmpl_->copy_to(run.path());
    ProcessResult r = run_process(
        {NIVAKHA_FAULT_CHILD_PATH, "kill", data.string(), std::to_string(n), tmpl_->restore_args()}, {}, "");
    ASSERT_EQ(r.signal, SIGKILL) << r.out;
    EXPECT_EQ(r.out.find("restart"), std::string::npos);
    expect_files_after_stop(data, n);
    // The next run's backup store clears what the killed one left half written.
    Host next(data, note_scripts());
    next.ok("backup_folder_bytes");
    EXPECT_EQ(temporary_files(data), std::vector<std::string>{});
    expect_files_after_stop(data, n);
  }
}

TEST_P(InterruptedRestore, AFailingStepIsReportedAndNothingRestarts) {
  for (std::size_t n = 1; n <= points_.size(); ++n) {
    SCOPED_TRACE("failed at " + std::to_string(n) + ": " + points_[n - 1]);
    TempFolder run;
    fs::path data = tmpl_->copy_to(run.path());
    ProcessResult r = run_process(
        {NIVAKHA_FAULT_CHILD_PATH, "fail", data.string(), std::to_string(n), tmpl_->restore_args()}, {}, "");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    std::vector<nlohmann::json> lines = json_lines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    if (points_[n - 1].starts_with("discard:")) {
      // Removing the staged files may fail without harm.
      EXPECT_EQ(lines[0], (nlohmann::json{{"event", "restart"}, {"payload", nullptr}}));
      expect_files_after_stop(data, points_.size() + 1);
    } else {
      EXPECT_EQ(lines[0], (nlohmann::json{{"error", "No space left on device"}}));
      expect_files_after_stop(data, n);
    }
    EXPECT_EQ(temporary_files(data), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, InterruptedRestore,
                         testing::Values(Scenario{"Clean", Live::Clean, true},
                                         Scenario{"LeftoverLog", Live::LeftoverLog, true},
                                         Scenario{"HotJournal", Live::HotJournal, false},
                                         Scenario{"NotYetCreated", Live::NotYetCreated, false}),
                         [](const testing::TestParamInfo<Scenario>& p) { return std::string(p.param.name); });

std::string request(int id, const std::string& command, const nlohmann::json& args) {
  return nlohmann::json{{"id", id}, {"cmd", command}, {"args", args}}.dump() + "\n";
}

ProcessResult run_host(const fs::path& xdg_data_home, const std::string& input) {
  return run_process({NIVAKHA_HOST_PATH}, {"XDG_DATA_HOME=" + xdg_data_home.string()}, input);
}

// nivakha-host announces the restart and ends, only for a restore whose every
// step succeeded; the restore itself is never answered.
TEST(HostRestart, OnlyAfterARestoreThatSucceeded) {
  TempFolder root;
  const fs::path data = root.path() / kVahroFolder;
  {
    Host host(data, note_scripts());
    make_live_files(host);
    write_backup(host, host.backups() / "auto-1.db", "backup", false);
  }
  const std::string original = (data / "backups" / "auto-1.db").string();
  auto restore = [&](bool with_system) {
    return nlohmann::json{{"original", original}, {"stamp", kStamp}, {"withSystem", with_system}};
  };
  ProcessResult r = run_host(root.path(), request(1, "stage_backup", {{"source", original}}) +
                                              request(2, "restore_database", restore(true)) +
                                              request(3, "restore_database", restore(false)) +
                                              request(4, "take_restore_marker", nlohmann::json::object()));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(json_lines(r.out), (std::vector<nlohmann::json>{
                                   {{"id", 1}, {"ok", (data / "backups" / "_restore-preview.db").string()}},
                                   {{"id", 2}, {"error", "this backup has no system file"}},
                                   {{"event", "restart"}, {"payload", nullptr}},
                               }));
  EXPECT_EQ(read_state(data / "vahro.db"), sound("backup"));

  // The restarted program finds the marker once.
  r = run_host(root.path(), request(1, "take_restore_marker", nlohmann::json::object()) +
                                request(2, "take_restore_marker", nlohmann::json::object()));
  EXPECT_EQ(json_lines(r.out),
            (std::vector<nlohmann::json>{{{"id", 1}, {"ok", original}}, {{"id", 2}, {"ok", nullptr}}}));
}

// A real full disk: the data folder on a small memory file system, mounted
// in a mount namespace of the test's own.
TEST(HostRestart, AFullDiskStopsTheRestoreWithNothingLiveChanged) {
  if (run_process({"unshare", "-Urm", "true"}, {}, "").exit_code != 0) {
    GTEST_SKIP() << "no mount namespace can be made here for a small file system";
  }
  Template tmpl(Scenario{"Clean", Live::Clean, true});
  const std::uint64_t live_bytes = fs::file_size(tmpl.data() / "vahro.db") + fs::file_size(tmpl.data() / "system.db");
  struct Case {
    const char* name;
    std::uint64_t free_bytes;
    bool books_safety_made;
  };
  // With room for the safety copies only, the books file's own copy is the
  // first write that fails.
  const Case cases[] = {
      {"no room for a safety copy", 16 * 1024, false},
      {"room for the safety copies only", live_bytes + 64 * 1024, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder mount_point;
    TempFolder after;
    write_bytes(after.path() / "requests", request(1, "restore_database", nlohmann::json::parse(tmpl.restore_args())) +
                                               request(2, "take_restore_marker", nlohmann::json::object()));
    const std::string script =
        "set -e\n"
        "mount -t tmpfs -o size=16m tmpfs \"$MNT\"\n"
        "cp -r \"$TEMPLATE\" \"$MNT/\"\n"
        "avail=$(df --output=avail -B1 \"$MNT\" | tail -n 1)\n"
        "head -c $((avail - FREE)) /dev/zero > \"$MNT/filler\"\n"
        "XDG_DATA_HOME=\"$MNT\" \"$HOST\" < \"$AFTER/requests\" > \"$AFTER/host.out\"\n"
        "cp -r \"$MNT/" +
        kVahroFolder + "\" \"$AFTER/\"\n";
    ProcessResult r = run_process(
        {"unshare", "-Urm", "bash", "-c", script},
        {"MNT=" + mount_point.path().string(), "TEMPLATE=" + tmpl.data().string(),
         "FREE=" + std::to_string(c.free_bytes), "HOST=" NIVAKHA_HOST_PATH, "AFTER=" + after.path().string()},
        "");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(
        json_lines(read_bytes(after.path() / "host.out")),
        (std::vector<nlohmann::json>{{{"id", 1}, {"error", "No space left on device"}}, {{"id", 2}, {"ok", nullptr}}}));
    const fs::path data = after.path() / kVahroFolder;
    for (const char* name :
         {"vahro.db", "system.db", "backups/_restore-preview.db", "backups/_restore-preview.system.db"}) {
      EXPECT_EQ(read_bytes(data / name), read_bytes(tmpl.data() / name)) << name;
    }
    EXPECT_EQ(temporary_files(data), std::vector<std::string>{});
    const std::string safety = "backups/before-restore-" + std::string(kStamp);
    EXPECT_EQ(read_state(data / (safety + "-vahro.db")), c.books_safety_made ? sound("live") : FileState{});
    EXPECT_FALSE(fs::exists(data / (safety + ".system.db")));
  }
}

}  // namespace
}  // namespace nivakha::test
