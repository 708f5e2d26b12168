// Test support for the backup store: a data folder of its own with the real
// command table over it, files of notes built through the SQL channel, a
// window that records restarts, and helpers to run child processes.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "lib/dispatcher.h"
#include "lib/errors.h"
#include "support/channel.h"

extern char** environ;

namespace nivakha::test {

// The files these tests build need no particular schema: one table of
// notes, each with a tag saying which version of a file it belongs to.
inline const db::ScriptList& note_scripts() {
  static const db::ScriptList list = {
      {1, "notes", "CREATE TABLE note(id INTEGER PRIMARY KEY, tag TEXT NOT NULL, body BLOB);"}};
  return list;
}
// The same with one more upgrade, for files older than the program.
inline const db::ScriptList& note_scripts_v2() {
  static const db::ScriptList list = {note_scripts()[0],
                                      {2, "note dates", "ALTER TABLE note ADD COLUMN written TEXT;"}};
  return list;
}

class RecordingWindow : public WindowServices {
 public:
  void print_window() override { throw CommandError("no window"); }
  void save_pdf(const std::filesystem::path&, const std::vector<std::string>&) override {
    throw CommandError("no window");
  }
  void restart() override { ++restarts; }
  int restarts = 0;
};

struct Answer {
  bool replied = false;
  bool ok = false;
  nlohmann::json value;
  std::string error;
};

// A data folder with the real command table over it, its books and system
// files built from note_scripts().
class Host {
 public:
  explicit Host(const db::ScriptList& scripts = note_scripts())
      : own_(std::make_unique<TempFolder>()), data_(own_->path() / "in.orvalis.vahro") {
    start(scripts);
  }
  Host(std::filesystem::path data_folder, const db::ScriptList& scripts) : data_(std::move(data_folder)) {
    start(scripts);
  }

  // Runs a command. Database commands answer from a worker and are waited
  // for; every other command has answered, or never will, when invoke ends.
  Answer call(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    struct State {
      std::mutex mutex;
      std::condition_variable cv;
      Answer answer;
    };
    auto state = std::make_shared<State>();
    dispatcher_->invoke(command, args, [state](bool ok, const std::string& text) {
      std::lock_guard lock(state->mutex);
      state->answer.replied = true;
      state->answer.ok = ok;
      if (ok) {
        state->answer.value = nlohmann::json::parse(text);
      } else {
        state->answer.error = text;
      }
      state->cv.notify_all();
    });
    std::unique_lock lock(state->mutex);
    if (command.starts_with("db_")) state->cv.wait(lock, [&] { return state->answer.replied; });
    return state->answer;
  }

  // The command's result; fails the test when it failed.
  nlohmann::json ok(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    Answer a = call(command, args);
    EXPECT_TRUE(a.replied && a.ok) << command << " " << args.dump() << " -> " << a.error;
    return a.value;
  }
  // The error text of a command expected to fail.
  std::string error(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    Answer a = call(command, args);
    EXPECT_TRUE(a.replied && !a.ok) << command << " " << args.dump() << " succeeded";
    return a.error;
  }

  void open(const std::string& file) { ok("db_open", {{"file", file}}); }
  void close(const std::string& file) { ok("db_close", {{"file", file}}); }
  nlohmann::json select(const std::string& file, const std::string& query,
                        const nlohmann::json& values = nlohmann::json::array()) {
    return ok("db_select", {{"file", file}, {"query", query}, {"values", values}});
  }
  void execute(const std::string& file, const std::string& query,
               const nlohmann::json& values = nlohmann::json::array()) {
    ok("db_execute", {{"file", file}, {"query", query}, {"values", values}});
  }

  // Adds count notes tagged tag to an open file, each with body_bytes of
  // random bytes (so a file spans several copy chunks).
  void add_notes(const std::string& file, const std::string& tag, int count, int body_bytes) {
    for (int i = 0; i < count; ++i) {
      execute(file, "INSERT INTO note(tag, body) VALUES ($1, randomblob($2))", {tag, body_bytes});
    }
  }
  void retag(const std::string& file, const std::string& tag) { execute(file, "UPDATE note SET tag = $1", {tag}); }
  // A consistent copy of an open file, written the way the client writes
  // backups.
  void vacuum_into(const std::string& file, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    execute(file, "VACUUM INTO $1", {path.string()});
  }

  const std::filesystem::path& data() const { return data_; }
  std::filesystem::path backups() const { return data_ / "backups"; }
  RecordingWindow& window() { return window_; }
  RecordingEvents& events() { return events_; }
  db::DbState& db() { return dispatcher_->db(); }

 private:
  void start(const db::ScriptList& scripts) {
    db::DbState::Options options;
    options.books = &scripts;
    options.system = &scripts;
    dispatcher_ = std::make_unique<Dispatcher>(DataFolder(data_), events_, window_, options);
  }

  std::unique_ptr<TempFolder> own_;
  std::filesystem::path data_;
  RecordingEvents events_;
  RecordingWindow window_;
  std::unique_ptr<Dispatcher> dispatcher_;
};

// The system companion of a backup file name ending ".db" or ".DB".
inline std::filesystem::path companion_of(const std::filesystem::path& backup) {
  std::string name = backup.filename().string();
  return backup.parent_path() / (name.substr(0, name.size() - 3) + ".system.db");
}

// Gives the host live books and system files: count notes each, tagged
// "live" and "live-system".
inline void make_live_files(Host& host, int count = 3, int body_bytes = 1000) {
  host.open("vahro.db");
  host.open("system");
  host.add_notes("vahro.db", "live", count, body_bytes);
  host.add_notes("system", "live-system", count, body_bytes);
}

// Writes a backup of the host's live files as the client does: the books
// file retagged tag at path and, when with_system, the system file retagged
// tag + "-system" as its companion. The live files keep their own tags.
inline void write_backup(Host& host, const std::filesystem::path& path, const std::string& tag, bool with_system) {
  host.retag("vahro.db", tag);
  host.vacuum_into("vahro.db", path);
  host.retag("vahro.db", "live");
  if (with_system) {
    host.retag("system", tag + "-system");
    host.vacuum_into("system", companion_of(path));
    host.retag("system", "live-system");
  }
}

// What a database file holds, read the way the next start of the program
// would read it (a log or journal beside it is played or rolled back).
struct FileState {
  bool exists = false;
  std::string integrity;  // "ok" for a sound file
  std::string tags;       // the distinct tags of its notes, comma-separated
  bool operator==(const FileState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FileState& s) {
  if (!s.exists) return out << "{missing}";
  return out << "{integrity " << s.integrity << ", tags " << s.tags << "}";
}

inline FileState read_state(const std::filesystem::path& file) {
  FileState state;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return state;
  state.exists = true;
  try {
    db::Db db = db::Db::open(file, SQLITE_OPEN_READWRITE);
    db::Stmt check = db.prepare("PRAGMA integrity_check");
    while (check.step()) state.integrity += check.column_text(0);
    db::Stmt tags = db.prepare("SELECT group_concat(tag, ',') FROM (SELECT DISTINCT tag FROM note ORDER BY tag)");
    if (tags.step()) state.tags = tags.column_text(0);
  } catch (const db::SqliteError& e) {
    state.integrity = e.what();
  }
  return state;
}

inline FileState sound(const std::string& tags) { return {true, "ok", tags}; }

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Names of the files directly in folder, sorted.
inline std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct ProcessResult {
  int exit_code = -1;  // when it exited
  int signal = 0;      // when a signal ended it
  std::string out;     // everything it wrote to its standard output
};

// Runs a program with extra environment entries ("NAME=value") and input as
// its standard input; waits for it to end.
inline ProcessResult run_process(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
                                 const std::string& input) {
  std::signal(SIGPIPE, SIG_IGN);  // a program that ends early must not end the test
  int in_pipe[2];
  int out_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) posix_spawn_file_actions_addclose(&actions, fd);

  std::vector<std::string> env_strings(extra_env);
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const std::string& extra : extra_env) {
      if (entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1)) replaced = true;
    }
    if (!replaced) env_strings.push_back(entry);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (std::string& e : env_strings) env.push_back(e.data());
  env.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  if (rc != 0) {
    ::close(in_pipe[1]);
    ::close(out_pipe[0]);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  std::size_t written = 0;
  while (written < input.size()) {
    ssize_t n = ::write(in_pipe[1], input.data() + written, input.size() - written);
    if (n <= 0) break;  // the program ended early
    written += static_cast<std::size_t>(n);
  }
  ::close(in_pipe[1]);
  ProcessResult result;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(out_pipe[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<std::size_t>(n));
  ::close(out_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// The lines of a program's output that parse as JSON objects.
inline std::vector<nlohmann::json> json_lines(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object()) lines.push_back(std::move(j));
  }
  return lines;
}

}  // namespace nivakha::test
