/*
 * Turns a shell command name and a JSON argument string into one call on the Shell and one reply.
 * run looks the name up in a static table of handlers, parses the arguments with the client JSON
 * parser and wraps them in Args. Args checks each field as a handler reads it and throws on a bad
 * one. A handler either returns JSON text, which is replied at once, or returns nullopt after
 * handing reply to the Shell to call later (the dialogs and clipboard reads). Any std::exception
 * thrown while the handler runs becomes a failed reply carrying its message.
 */
#include "shell/shell_commands.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <set>

#include "lib/client_json.h"
#include "lib/errors.h"
#include "lib/json_writer.h"
#include "lib/version.h"

namespace nivakha::shell {
namespace {

using Reply = std::function<void(bool ok, const std::string& text)>;
using json = nlohmann::json;

// Escapes and quotes s through append_json_string, so that text from the system (a dialog's path,
// clipboard text, the Documents folder) always reaches reply as a valid JSON string literal.
std::string json_string(std::string_view s) {
  std::string out;
  append_json_string(out, s);
  return out;
}

// A checked view of one command's arguments; it holds references to the command name and the
// parsed JSON, so it must not outlive the run call that built it.
class Args {
 public:
  Args(const std::string& command, const json& args) : command_(command), args_(args) {
    // Every getter below looks fields up by name, so anything but an object (for example "[]" or
    // "5") is refused here, before the handler runs.
    if (!args_.is_object()) fail("the arguments must be a JSON object");
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw CommandError("invalid arguments for command " + command_ + ": " + what);
  }

  // For a required string field, both a missing field and a non-string value throw, and the
  // message names the field.
  std::string string(const char* name) const {
    auto it = args_.find(name);
    if (it == args_.end()) fail(std::string("missing ") + name);
    if (!it->is_string()) fail(std::string(name) + " must be a string");
    return it->get<std::string>();
  }

  // Absent or null reads as "".
  std::string optional_string(const char* name) const {
    auto it = args_.find(name);
    if (it == args_.end() || it->is_null()) return {};
    if (!it->is_string()) fail(std::string(name) + " must be a string or null");
    return it->get<std::string>();
  }

  // An absent or null field gives no filters. One malformed entry fails the whole command. For
  // example, {"name":"PDF","extensions":["pdf"]} becomes FileFilter{"PDF", {"pdf"}}, and
  // "extensions":["pdf", 3] fails.
  std::vector<FileFilter> filters() const {
    std::vector<FileFilter> out;
    auto it = args_.find("filters");
    if (it == args_.end() || it->is_null()) return out;
    const char* shape = "filters must be an array of {name, extensions}";
    if (!it->is_array()) fail(shape);
    for (const json& f : *it) {
      if (!f.is_object() || !f.contains("name") || !f["name"].is_string() || !f.contains("extensions") ||
          !f["extensions"].is_array()) {
        fail(shape);
      }
      FileFilter filter{f["name"].get<std::string>(), {}};
      for (const json& e : f["extensions"]) {
        if (!e.is_string()) fail(shape);
        filter.extensions.push_back(e.get<std::string>());
      }
      out.push_back(std::move(filter));
    }
    return out;
  }

  // Like optional_string, for a path: the system would read it only up to a NUL.
  std::string optional_path(const char* name) const {
    std::string path = optional_string(name);
    if (path.find('\0') != std::string::npos) fail(std::string(name) + " must not contain a NUL character");
    return path;
  }

  // With with_filters false, filters() is never called, so a filters field sent to choose_folder
  // is neither read nor checked.
  FileDialog dialog(bool with_filters) const {
    return {optional_string("title"), optional_path("defaultPath"),
            with_filters ? filters() : std::vector<FileFilter>{}};
  }

 private:
  const std::string& command_;
  const json& args_;
};

// Adapts a dialog's answer to a reply. A chosen path is sent as a JSON string and a cancel
// (nullopt) as null, with ok true in both cases. The reply is captured by copy, so it lives until
// the dialog answers.
PathReply path_reply(Reply reply) {
  return [reply](std::optional<std::string> path) { reply(true, path ? json_string(*path) : "null"); };
}

// Only addresses for a browser or a mail program leave the program; a page
// must not make the desktop open files or other handlers.
bool allowed_url(std::string_view url) {
  for (std::string_view scheme : {"https://", "http://", "mailto:"}) {
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

// A command either answers by returning JSON text, or (for dialogs and the
// clipboard) returns nullopt and answers later through reply.
using Handler = std::function<std::optional<std::string>(Shell&, const Args&, const Reply&)>;

// Built once, on the first call, as a function-local static, and then only read, so every run
// shares the same handlers.
const std::map<std::string, Handler, std::less<>>& table() {
  static const std::map<std::string, Handler, std::less<>> commands = {
      {"shell_app_version", [](Shell&, const Args&, const Reply&) { return json_string(kVersion); }},
      {"shell_path_separator", [](Shell&, const Args&, const Reply&) { return json_string("/"); }},
      {"shell_documents_folder", [](Shell& s, const Args&, const Reply&) { return json_string(s.documents_folder()); }},
      {"shell_open_url",
       [](Shell& s, const Args& a, const Reply&) -> std::optional<std::string> {
         std::string url = a.string("url");
         // The browser would see only the part before a NUL.
         if (url.find('\0') != std::string::npos) a.fail("url must not contain a NUL character");
         // This throws CommandError directly rather than through fail, so its message lacks the
         // "invalid arguments for command" prefix.
         if (!allowed_url(url)) throw CommandError("not a web address: " + url);
         s.open_url(url);
         return "null";
       }},
      {"shell_open_file",
       [](Shell& s, const Args& a, const Reply& r) -> std::optional<std::string> {
         s.open_file(a.dialog(true), path_reply(r));
         return std::nullopt;
       }},
      {"shell_save_file",
       [](Shell& s, const Args& a, const Reply& r) -> std::optional<std::string> {
         s.save_file(a.dialog(true), path_reply(r));
         return std::nullopt;
       }},
      {"shell_choose_folder",
       [](Shell& s, const Args& a, const Reply& r) -> std::optional<std::string> {
         s.choose_folder(a.dialog(false), path_reply(r));
         return std::nullopt;
       }},
      {"shell_minimise",
       [](Shell& s, const Args&, const Reply&) -> std::optional<std::string> {
         s.minimise();
         return "null";
       }},
      {"shell_toggle_maximise",
       [](Shell& s, const Args&, const Reply&) -> std::optional<std::string> {
         s.toggle_maximise();
         return "null";
       }},
      {"shell_is_maximised",
       [](Shell& s, const Args&, const Reply&) -> std::optional<std::string> {
         return s.is_maximised() ? "true" : "false";
       }},
      {"shell_theme", [](Shell& s, const Args&, const Reply&) { return json_string(s.theme()); }},
      {"shell_set_theme",
       [](Shell& s, const Args& a, const Reply&) -> std::optional<std::string> {
         std::string theme = a.string("theme");
         // Only the two named themes pass; anything else fails before the Shell is touched.
         if (theme != "light" && theme != "dark") a.fail("theme must be light or dark");
         s.set_theme(theme);
         return "null";
       }},
      {"shell_start_drag",
       [](Shell& s, const Args&, const Reply&) -> std::optional<std::string> {
         s.start_drag();
         return "null";
       }},
      {"shell_start_resize",
       [](Shell& s, const Args& a, const Reply&) -> std::optional<std::string> {
         std::string edge = a.string("edge");
         // These are the only eight edge names accepted; they are checked before start_resize is
         // called.
         static const std::set<std::string, std::less<>> edges = {"n", "s", "e", "w", "ne", "nw", "se", "sw"};
         if (!edges.contains(edge)) a.fail("edge must be one of n, s, e, w, ne, nw, se, sw");
         s.start_resize(edge);
         return "null";
       }},
      {"shell_close",
       [](Shell& s, const Args&, const Reply&) -> std::optional<std::string> {
         s.request_close();
         return "null";
       }},
      {"shell_close_hold",
       [](Shell& s, const Args&, const Reply&) -> std::optional<std::string> {
         s.hold_close();
         return "null";
       }},
      {"shell_close_done",
       [](Shell& s, const Args&, const Reply&) -> std::optional<std::string> {
         s.finish_close();
         return "null";
       }},
      {"shell_clipboard_write",
       [](Shell& s, const Args& a, const Reply&) -> std::optional<std::string> {
         s.clipboard_write(a.string("text"));
         return "null";
       }},
      {"shell_clipboard_read",
       [](Shell& s, const Args&, const Reply& r) -> std::optional<std::string> {
         // The clipboard answers later. r is copied into the callback, which always reports
         // success with the text as a JSON string.
         s.clipboard_read([r](const std::string& text) { r(true, json_string(text)); });
         return std::nullopt;
       }},
  };
  return commands;
}

}  // namespace

void ShellCommands::run(const std::string& command, const std::string& args_json, Reply reply) {
  // The lookup comes before parsing, so an unknown command is reported as unknown even when its
  // arguments are malformed.
  auto it = table().find(command);
  if (it == table().end()) {
    reply(false, "unknown command: " + command);
    return;
  }
  ClientJson args = parse_client_json(args_json);
  // Depth is checked before malformed, so input that is nested too deeply is reported as too deep.
  if (args.too_deep) {
    reply(false, "invalid arguments for command " + command + ": nested deeper than " +
                     std::to_string(kMaxJsonDepth) + " levels");
    return;
  }
  if (args.malformed) {
    reply(false, "invalid arguments for command " + command + ": not valid JSON");
    return;
  }
  std::optional<std::string> result;
  try {
    // Args is built inside the try block, so a non-object arguments value also becomes a failed
    // reply instead of escaping run.
    result = it->second(shell_, Args(command, args.value), reply);
  } catch (const std::exception& e) {
    reply(false, e.what());
    return;
  }
  // A nullopt result means the handler's callback will answer later; replying here as well would
  // answer twice.
  if (result) reply(true, *result);
}

}  // namespace nivakha::shell
