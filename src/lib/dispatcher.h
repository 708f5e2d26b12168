// The command table: the one place where a command name and its JSON
// arguments become work. Both front doors (the window and nivakha-host) call
// it; neither adds behaviour of its own.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_state.h"
#include "lib/data_folder.h"
#include "lib/events.h"
#include "lib/window_services.h"
#include "lib/worker_pool.h"

namespace nivakha {

// ok: text is the result as JSON text; otherwise text is the error text. The
// text is the reply's own: a front door may keep it (move it) instead of
// copying a result of many megabytes.
using Reply = std::function<void(bool ok, std::string&& text)>;

class Dispatcher {
 public:
  // start_thread: how the worker pool starts its threads (empty: std::thread).
  Dispatcher(DataFolder folder, EventSink& events, WindowServices& window, db::DbState::Options db_options = {},
             WorkerPool::ThreadStarter start_thread = {});
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;
  ~Dispatcher();

  // Runs a command. Database commands, save_pdf, write_text_file and
  // hash_file run on worker threads and reply from there (or at once with an
  // error when no thread can be started for them); every other command runs
  // and replies before invoke returns. reply is called exactly
  // once, unless the command ends the process (a restore).
  void invoke(const std::string& command, const nlohmann::json& args, const Reply& reply);
  // Same, with the arguments as JSON text (malformed text is an argument error).
  void invoke_text(const std::string& command, std::string_view args_json, const Reply& reply);

  // Blocks until no command is running on a worker.
  void wait_idle() { workers_.wait_idle(); }

  db::DbState& db() { return db_; }
  const DataFolder& folder() const { return folder_; }

  // Every command name of the table, implemented or reserved.
  static std::vector<std::string> command_names();

 private:
  struct Command;
  const Command* find(std::string_view name) const;
  // A VACUUM INTO sent through db_execute or db_select: the copy is written
  // whole or not at all (backup/copy.h). False for every other statement.
  bool copy_database(const std::string& file, const nlohmann::json& args);

  DataFolder folder_;
  EventSink& events_;
  WindowServices& window_;
  db::DbState db_;
  std::vector<Command> table_;
  WorkerPool workers_;  // last: its destructor waits for running commands
};

}  // namespace nivakha
