/*
 * Turns a command name and its JSON arguments into work and one reply. invoke looks the name up in
 * table_, checks the arguments against that entry's Arg list with check_args, then runs the
 * handler either on the caller's thread or on a worker from workers_. Handlers build their result
 * as JSON text and share db_, folder_ and window_ through the captured this pointer. db_execute
 * and db_select first offer a statement to copy_database, which takes over VACUUM INTO so it does
 * not go through the ordinary statement path.
 */
#include "lib/dispatcher.h"

#include <optional>
#include <utility>

#include "backup/copy.h"
#include "backup/restore.h"
#include "backup/store.h"
#include "db/guard.h"
#include "export/files.h"
#include "lib/client_json.h"
#include "lib/errors.h"
#include "lib/json_writer.h"

namespace nivakha {
namespace {

// Chooses the check check_args makes for one argument; Path and PathOrNull also refuse a NUL
// character.
enum class ArgType {
  String,      // a JSON string, required
  Array,       // a JSON array, required
  Boolean,     // true or false, required
  Path,        // a string that names a file or folder or becomes part of a file name, required
  PathOrNull,  // such a string or null; absent counts as null
  OptionalBoolean,  // true, false or null; absent counts as null
  OptionalWords,    // at most kMaxWords strings of at most kMaxWordBytes each, or null; absent counts as null
};

// The words save_pdf is given to find in the PDF: what a document of many
// hundred pages holds, and far more than its words of one script.
constexpr std::size_t kMaxWords = 20000;
// Counted in bytes, not letters: one longer string fails the whole command rather than being cut.
constexpr std::size_t kMaxWordBytes = 256;

// One entry of a command's argument list: the JSON key to look up and the check it must pass.
struct Arg {
  const char* name;
  ArgType type;
};

// The result as JSON text; nullopt when the command has ended this run of
// the program and no answer may follow.
using Handler = std::function<std::optional<std::string>(const nlohmann::json& args)>;

// The text with its quotes and escapes, e.g. vahro.db becomes "vahro.db" in quotes, and invalid
// UTF-8 becomes U+FFFD.
std::string json_string(std::string_view s) {
  std::string out;
  append_json_string(out, s);
  return out;
}

// Checks the entries of spec in order and throws CommandError at the first failure; keys not named
// in spec are never looked at and reach the handler untouched.
void check_args(std::string_view command, const std::vector<Arg>& spec, const nlohmann::json& args) {
  auto fail = [&](const std::string& what) {
    throw CommandError("invalid arguments for command " + std::string(command) + ": " + what);
  };
  // Checked first so that a command with no arguments still refuses an array, a number or null.
  if (!args.is_object()) fail("the arguments must be a JSON object");
  for (const Arg& arg : spec) {
    auto it = args.find(arg.name);
    bool present = it != args.end();
    switch (arg.type) {
      case ArgType::String:
      case ArgType::Path:
        // fail always throws, so the dereference below is reached only when the key was found.
        if (!present) fail(std::string("missing ") + arg.name);
        if (!it->is_string()) fail(std::string(arg.name) + " must be a string");
        break;
      case ArgType::Array:
        if (!present) fail(std::string("missing ") + arg.name);
        if (!it->is_array()) fail(std::string(arg.name) + " must be an array");
        break;
      case ArgType::Boolean:
        if (!present) fail(std::string("missing ") + arg.name);
        if (!it->is_boolean()) fail(std::string(arg.name) + " must be true or false");
        break;
      // Absent and null both pass, so handlers must test is_string before reading the value.
      case ArgType::PathOrNull:
        if (present && !it->is_null() && !it->is_string()) fail(std::string(arg.name) + " must be a string or null");
        break;
      case ArgType::OptionalBoolean:
        if (present && !it->is_null() && !it->is_boolean()) fail(std::string(arg.name) + " must be true, false or null");
        break;
      // A list of 20001 words, or one word of 257 bytes, fails; null or a missing key passes and
      // the handler sees no words.
      case ArgType::OptionalWords:
        if (!present || it->is_null()) break;
        if (!it->is_array()) fail(std::string(arg.name) + " must be an array of strings or null");
        if (it->size() > kMaxWords)
          fail(std::string(arg.name) + " must hold at most " + std::to_string(kMaxWords) + " words");
        for (const nlohmann::json& word : *it) {
          if (!word.is_string()) fail(std::string(arg.name) + " must be an array of strings or null");
          if (word.get_ref<const std::string&>().size() > kMaxWordBytes) {
            fail(std::string(arg.name) + " must hold words of at most " + std::to_string(kMaxWordBytes) + " bytes");
          }
        }
        break;
    }
    // The system reads a name only up to a NUL: a name with one inside would
    // be judged whole here and used cut short there.
    bool path = arg.type == ArgType::Path || arg.type == ArgType::PathOrNull;
    // is_string is tested again because a PathOrNull may be null here.
    if (path && present && it->is_string() && it->get_ref<const std::string&>().find('\0') != std::string::npos) {
      fail(std::string(arg.name) + " must not contain a NUL character");
    }
  }
}

}  // namespace

// One row of table_; async decides whether invoke posts the handler to workers_ or runs it at
// once.
struct Dispatcher::Command {
  std::string name;
  bool async;  // runs on a worker thread
  std::vector<Arg> args;
  Handler handler;  // empty: reserved, arrives with its feature
};

// folder_ is declared before db_, so it copies folder before db_ takes it by move; the pool allows
// at most 64 threads.
Dispatcher::Dispatcher(DataFolder folder, EventSink& events, WindowServices& window, db::DbState::Options db_options,
                       WorkerPool::ThreadStarter start_thread)
    : folder_(folder),
      events_(events),
      window_(window),
      db_(std::move(folder), events, db_options),
      workers_(64, std::move(start_thread)) {
  // Safe to call with at(): check_args has already required "file" as a string for every command
  // using it.
  auto file = [](const nlohmann::json& a) { return a.at("file").get<std::string>(); };
  table_ = {
      {"db_open",
       true,
       {{"file", ArgType::Path}, {"existing", ArgType::OptionalBoolean}},
       [this, file](const nlohmann::json& a) {
         // existing: true opens only a file that is there (the all-organisations home reads the
         // listed files and must not make an empty one for a file that went missing).
         auto existing = a.find("existing");
         // The second argument is the negation of existing: absent, null or false gives true,
         // while {"existing":true} gives false.
         db_.open(file(a), !(existing != a.end() && existing->is_boolean() && existing->get<bool>()));
         return std::string("null");
       }},
      {"db_close",
       true,
       {{"file", ArgType::Path}},
       [this, file](const nlohmann::json& a) {
         db_.close(file(a));
         return std::string("null");
       }},
      {"db_execute",
       true,
       {{"file", ArgType::Path}, {"query", ArgType::String}, {"values", ArgType::Array}},
       [this, file](const nlohmann::json& a) {
         // A VACUUM INTO is answered here with zero counts and never reaches db_.execute.
         if (copy_database(file(a), a)) return std::string("{\"rowsAffected\":0,\"lastInsertId\":0}");
         db::ExecResult r = db_.execute(file(a), a.at("query").get_ref<const std::string&>(), a.at("values"));
         std::string out = "{\"rowsAffected\":";
         append_json_uint(out, r.rows_affected);
         out += ",\"lastInsertId\":";
         append_json_int(out, r.last_insert_id);
         out += "}";
         return out;
       }},
      {"db_select",
       true,
       {{"file", ArgType::Path}, {"query", ArgType::String}, {"values", ArgType::Array}},
       [this, file](const nlohmann::json& a) {
         // Same as db_execute: a copy yields no rows, so an empty array.
         if (copy_database(file(a), a)) return std::string("[]");
         return db_.select(file(a), a.at("query").get_ref<const std::string&>(), a.at("values"));
       }},
      {"database_file_name", false, {}, [](const nlohmann::json&) { return json_string("vahro.db"); }},
      {"print_window",
       false,
       {},
       [this](const nlohmann::json&) {
         // Runs inline because print_window returns at once without waiting for the dialog.
         window_.print_window();
         return std::string("null");
       }},
      {"save_pdf",
       true,
       {{"path", ArgType::Path}, {"words", ArgType::OptionalWords}},
       [this](const nlohmann::json& a) {
         // Stays empty when words is absent or null, which the window takes as the PDF as the web
         // view wrote it.
         std::vector<std::string> words;
         if (auto it = a.find("words"); it != a.end() && it->is_array()) words = it->get<std::vector<std::string>>();
         // write_pdf is given the target, the data folder and a callback that has the window write
         // the PDF to a temporary path.
         exports::write_pdf(
             a.at("path").get<std::string>(), folder_.path(),
             [this, &words](const std::filesystem::path& temporary) { window_.save_pdf(temporary, words); });
         return std::string("null");
       }},
      {"create_folder",
       false,
       {{"path", ArgType::Path}},
       [this](const nlohmann::json& a) {
         exports::create_folder(a.at("path").get<std::string>(), folder_.path());
         return std::string("null");
       }},
      {"write_text_file",
       true,
       {{"path", ArgType::Path}, {"text", ArgType::String}},
       [this](const nlohmann::json& a) {
         exports::write_text_file(a.at("path").get<std::string>(), a.at("text").get_ref<const std::string&>(),
                                  folder_.path());
         return std::string("null");
       }},
      {"hash_file",
       true,
       {{"path", ArgType::Path}},
       [this](const nlohmann::json& a) {
         // Reply shape: {"size":<bytes>,"sha256":"<text>"}.
         exports::Digest digest = exports::hash_file(a.at("path").get<std::string>(), folder_.path());
         std::string out = "{\"size\":";
         append_json_uint(out, digest.size);
         out += ",\"sha256\":";
         append_json_string(out, digest.sha256);
         out += "}";
         return out;
       }},
      {"backup_dir",
       false,
       {},
       [this](const nlohmann::json&) { return json_string(backup::backup_folder(folder_).string()); }},
      {"list_backups",
       false,
       {{"dir", ArgType::PathOrNull}},
       [this](const nlohmann::json& a) {
         // Absent or null dir stays nullopt.
         std::optional<std::string> dir;
         if (auto it = a.find("dir"); it != a.end() && it->is_string()) dir = it->get<std::string>();
         return backup::listing_json(backup::list_backups(folder_, dir));
       }},
      {"backup_folder_bytes",
       false,
       {},
       [this](const nlohmann::json&) {
         std::string out;
         // A bare JSON number, not an object.
         append_json_uint(out, backup::backup_folder_bytes(folder_));
         return out;
       }},
      {"delete_auto_backup",
       false,
       {{"path", ArgType::Path}},
       [this](const nlohmann::json& a) {
         backup::delete_auto_backup(folder_, a.at("path").get<std::string>());
         return std::string("null");
       }},
      {"stage_backup",
       false,
       {{"source", ArgType::Path}},
       [this](const nlohmann::json& a) {
         // The reply is the path that stage_backup returns, as a JSON string.
         return json_string(backup::stage_backup(folder_, a.at("source").get<std::string>()).string());
       }},
      {"staged_has_system",
       false,
       {},
       [this](const nlohmann::json&) { return std::string(backup::staged_has_system(folder_) ? "true" : "false"); }},
      {"discard_staged_backup",
       false,
       {},
       [this](const nlohmann::json&) {
         backup::discard_staged_backup(folder_);
         return std::string("null");
       }},
      {"restore_database",
       false,
       {{"original", ArgType::Path},
        {"stamp", ArgType::Path},
        {"withSystem", ArgType::Boolean},
        {"file", ArgType::PathOrNull}},
       [this](const nlohmann::json& a) -> std::optional<std::string> {
         backup::RestoreRequest request;
         request.original = a.at("original").get<std::string>();
         request.stamp = a.at("stamp").get<std::string>();
         request.with_system = a.at("withSystem").get<bool>();
         // A missing or null file leaves request.file at its default.
         if (auto it = a.find("file"); it != a.end() && it->is_string()) request.file = it->get<std::string>();
         // A failure throws here, so run replies with the error and the program is not restarted.
         backup::restore_database(folder_, db_, request);
         // Only a restore whose every step succeeded restarts the program.
         window_.restart();
         // nullopt tells run to send no reply at all.
         return std::nullopt;
       }},
      {"read_restore_marker",
       false,
       {},
       [this](const nlohmann::json&) {
         std::optional<std::string> text = backup::read_restore_marker(folder_);
         return text ? json_string(*text) : std::string("null");
       }},
      {"take_restore_marker",
       false,
       {},
       [this](const nlohmann::json&) {
         std::optional<std::string> text = backup::take_restore_marker(folder_);
         return text ? json_string(*text) : std::string("null");
       }},
  };
}

// Waits while db_, table_ and window_ are still alive, because queued handlers use them through
// this.
Dispatcher::~Dispatcher() { workers_.wait_idle(); }

// Returns false for any other statement. Otherwise it throws unless the file may be copied and the
// statement passes statement_allowed; values[0] is the copy's destination.
bool Dispatcher::copy_database(const std::string& file, const nlohmann::json& args) {
  const std::string& query = args.at("query").get_ref<const std::string&>();
  if (!db::is_vacuum_into(query)) return false;
  const nlohmann::json& values = args.at("values");
  db_.require_copyable(file);
  if (!db::statement_allowed(query, values, folder_.path())) throw CommandError(db::kRefusal);
  backup::vacuum_into(db_, file, values.at(0).get<std::string>());
  return true;
}

// A separate list, not read from table_: a command added to the table must be added here by hand.
std::vector<std::string> Dispatcher::command_names() {
  return {"db_open",
          "db_close",
          "db_execute",
          "db_select",
          "database_file_name",
          "print_window",
          "save_pdf",
          "create_folder",
          "write_text_file",
          "hash_file",
          "backup_dir",
          "list_backups",
          "backup_folder_bytes",
          "delete_auto_backup",
          "stage_backup",
          "staged_has_system",
          "discard_staged_backup",
          "restore_database",
          "read_restore_marker",
          "take_restore_marker"};
}

// Linear scan of the table; nullptr for an unknown name, which invoke reports.
const Dispatcher::Command* Dispatcher::find(std::string_view name) const {
  for (const Command& c : table_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Depth is tested before malformed, so text that is too deep gets the depth message. Both errors
// reply before any thread is used, even for async commands.
void Dispatcher::invoke_text(const std::string& command, std::string_view args_json, const Reply& reply) {
  ClientJson args = parse_client_json(args_json);
  if (args.too_deep) {
    reply(false, "invalid arguments for command " + command + ": nested deeper than " +
                     std::to_string(kMaxJsonDepth) + " levels");
    return;
  }
  if (args.malformed) {
    reply(false, "invalid arguments for command " + command + ": not valid JSON");
    return;
  }
  invoke(command, args.value, reply);
}

// An unknown name, bad arguments or an empty handler reply on the caller's thread before anything
// is posted.
void Dispatcher::invoke(const std::string& command, const nlohmann::json& args, const Reply& reply) {
  const Command* c = find(command);
  if (c == nullptr) {
    reply(false, "unknown command: " + command);
    return;
  }
  try {
    check_args(command, c->args, args);
    if (!c->handler) throw CommandError("command " + command + " is not available yet");
  } catch (const CommandError& e) {
    reply(false, e.what());
    return;
  }
  // args and reply are captured by copy because an async run outlives the caller's references. c
  // stays valid because table_ is never changed after construction.
  auto run = [c, args, reply] {
    std::optional<std::string> result;
    try {
      result = c->handler(args);
    } catch (const CommandError& e) {
      reply(false, e.what());
      return;
    } catch (const std::exception& e) {
      reply(false, e.what());
      return;
    }
    if (result) reply(true, std::move(*result));
  };
  // post throws when no thread can start; the task has then been removed from the queue, so
  // replying here keeps the reply to exactly one.
  if (c->async) {
    try {
      workers_.post(std::move(run));
    } catch (const std::exception& e) {
      // No thread could be started for it: the command never ran.
      reply(false, e.what());
    }
  } else {
    // Inline commands run and reply before invoke returns.
    run();
  }
}

}  // namespace nivakha
