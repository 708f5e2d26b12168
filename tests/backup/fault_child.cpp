// A child process for the crash tests of the restore. It runs
// restore_database through the real command table over a data folder, with
// the fault hook set from its arguments, and reports on standard output in
// JSON lines as nivakha-host does:
//
//   fault_child count <data folder> <restore args>   prints {"point": name} at each fault point
//   fault_child kill <data folder> <n> <restore args> ends itself with SIGKILL at the n-th point
//   fault_child fail <data folder> <n> <restore args> fails the n-th point with ENOSPC
//
// and the same for a backup copy (VACUUM INTO through db_execute) of the
// books file vahro.db, which the child creates when it is missing:
//
//   fault_child copy-count <data folder> <target>
//   fault_child copy-kill <data folder> <n> <target>
//   fault_child copy-fail <data folder> <n> <target>
//
// and, to leave a live file as a crash of the program would:
//
//   fault_child leave-log <file>      a write-ahead log holding a committed change
//   fault_child leave-journal <file>  a hot rollback journal of an unfinished change
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "backup/fault.h"
#include "db/sqlite.h"
#include "lib/dispatcher.h"
#include "lib/errors.h"
#include "lib/json_writer.h"

namespace {

std::string mode;
long target_point = 0;
long points_passed = 0;

void print_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int hook(const char* point) {
  ++points_passed;
  if (mode == "count") {
    std::string line = "{\"point\":";
    nivakha::append_json_string(line, point);
    print_line(line + "}");
  } else if (points_passed == target_point) {
    if (mode == "kill") std::raise(SIGKILL);
    return ENOSPC;
  }
  return 0;
}

class Events : public nivakha::EventSink {
 public:
  void emit(const std::string& event, const std::string& payload) override {
    std::string line = "{\"event\":";
    nivakha::append_json_string(line, event);
    print_line(line + ",\"payload\":" + payload + "}");
  }
};

class Window : public nivakha::WindowServices {
 public:
  explicit Window(Events& events) : events_(events) {}
  void print_window() override { throw nivakha::CommandError("no window"); }
  void save_pdf(const std::filesystem::path&, const std::vector<std::string>&) override {
    throw nivakha::CommandError("no window");
  }
  void restart() override {
    events_.emit("restart", "null");
    std::_Exit(0);
  }

 private:
  Events& events_;
};

int restore(const char* data_folder, const char* args_json) {
  nivakha::backup::set_fault_hook(hook);
  Events events;
  Window window(events);
  nivakha::Dispatcher dispatcher(nivakha::DataFolder(data_folder), events, window);
  dispatcher.invoke_text("restore_database", args_json, [](bool ok, const std::string& text) {
    std::string line = ok ? "{\"ok\":" + text : "{\"error\":";
    if (!ok) nivakha::append_json_string(line, text);
    print_line(line + "}");
  });
  return 0;
}

int copy(const char* data_folder, const char* target) {
  nivakha::backup::set_fault_hook(hook);
  Events events;
  Window window(events);
  nivakha::Dispatcher dispatcher(nivakha::DataFolder(data_folder), events, window);
  auto run = [&](const std::string& command, const std::string& args, bool report) {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    dispatcher.invoke_text(command, args, [&](bool ok, const std::string& text) {
      if (report) {
        std::string line = ok ? "{\"ok\":" + text : "{\"error\":";
        if (!ok) nivakha::append_json_string(line, text);
        print_line(line + "}");
      }
      std::lock_guard lock(mutex);
      done = true;
      cv.notify_all();
    });
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return done; });
  };
  run("db_open", R"({"file":"vahro.db"})", false);
  std::string values = "[";
  nivakha::append_json_string(values, target);
  run("db_execute", R"({"file":"vahro.db","query":"VACUUM INTO $1","values":)" + values + "]}", true);
  return 0;
}

// Leaves the file as a program killed in the middle of its work would.
int leave_crashed(const std::string& kind, const char* file) {
  nivakha::db::Db db = nivakha::db::Db::open(file, SQLITE_OPEN_READWRITE);
  if (kind == "leave-log") {
    db.exec("PRAGMA wal_autocheckpoint = 0; UPDATE note SET tag = 'live-log';");
  } else {
    // A tiny page cache makes SQLite write changed pages into the file
    // itself before the change commits, with their old content in the journal.
    db.exec(
        "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1; BEGIN;"
        "UPDATE note SET tag = 'torn', body = randomblob(length(body));");
  }
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  mode = argv[1];
  if (mode == "leave-log" || mode == "leave-journal") return leave_crashed(mode, argv[2]);
  if (mode == "count" && argc == 4) return restore(argv[2], argv[3]);
  if (mode == "copy-count" && argc == 4) {
    mode = "count";
    return copy(argv[2], argv[3]);
  }
  if ((mode == "copy-kill" || mode == "copy-fail") && argc == 5) {
    mode = mode.substr(5);
    target_point = std::strtol(argv[3], nullptr, 10);
    return copy(argv[2], argv[4]);
  }
  if ((mode == "kill" || mode == "fail") && argc == 5) {
    target_point = std::strtol(argv[3], nullptr, 10);
    return restore(argv[2], argv[4]);
  }
  return 2;
}
