// The window shell: what the program needs from the platform's window and
// web view, behind one interface. Each platform has one back end in its own
// folder (src/shell/gtk/); nothing outside a back end includes its headers.
//
// Threads: every method runs on the UI thread, except post(), which may be
// called from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nivakha::shell {

// Identity and settings of the one window.
inline constexpr const char* kWindowTitle = "Nivakha";
inline constexpr int kInitialWidth = 1366;
inline constexpr int kInitialHeight = 768;
inline constexpr int kMinimumWidth = 1024;
inline constexpr int kMinimumHeight = 640;

// One entry of a file dialog's type list, e.g. {"PDF", {"pdf"}}.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct FileDialog {
  std::string title;         // empty: the platform's own
  std::string default_path;  // a folder, or a file (its folder and name are proposed)
  std::vector<FileFilter> filters;
};

// The chosen path, or nullopt when the user cancelled.
using PathReply = std::function<void(std::optional<std::string> path)>;
// An empty error means success.
using DoneReply = std::function<void(const std::string& error)>;

// The page's side of the command channel, as the shell hands it over.
class MessageHandler {
 public:
  virtual ~MessageHandler() = default;
  // A command from the page. reply(ok, text) must be called exactly once, on
  // the UI thread: text is the result as JSON text, or the error text.
  virtual void on_command(const std::string& command, const std::string& args_json,
                          std::function<void(bool ok, const std::string& text)> reply) = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Opens the window on the client's index.html and runs the event loop
  // until the window has closed or a restart was asked for.
  virtual void run(MessageHandler& handler) = 0;
  // Runs task on the UI thread soon. Safe from any thread; dropped once the
  // event loop has ended.
  virtual void post(std::function<void()> task) = 0;

  // Delivers a host event to the page (payload_json is JSON text).
  virtual void emit(const std::string& event, const std::string& payload_json) = 0;

  // Window operations.
  virtual void minimise() = 0;
  virtual void toggle_maximise() = 0;
  virtual bool is_maximised() = 0;
  // "dark" or "light": the desktop's preference.
  virtual std::string theme() = 0;
  // The window's native parts (dialogs, frame) follow the page's theme,
  // "dark" or "light".
  virtual void set_theme(const std::string& theme) = 0;
  // The page draws its own title bar and window edges: a primary-button
  // press in its drag region starts moving the window with the pointer, one
  // on an edge ("n", "s", "e", "w", "ne", "nw", "se", "sw") resizing it.
  virtual void start_drag() = 0;
  virtual void start_resize(const std::string& edge) = 0;
  // The close flow: request_close() asks the page (event "close-requested");
  // the page answers hold_close() when it starts its close-time work and
  // finish_close() when done, and only then does the window close. A page
  // that does not answer in time is closed anyway.
  virtual void request_close() = 0;
  virtual void hold_close() = 0;
  virtual void finish_close() = 0;

  // Native dialogs; the reply comes when the user has chosen.
  virtual void open_file(const FileDialog& dialog, PathReply reply) = 0;
  virtual void save_file(const FileDialog& dialog, PathReply reply) = 0;
  virtual void choose_folder(const FileDialog& dialog, PathReply reply) = 0;

  // The user's Documents folder (the home folder when none is set).
  virtual std::string documents_folder() = 0;
  // Opens a web address in the default browser. Throws CommandError.
  virtual void open_url(const std::string& url) = 0;

  virtual void clipboard_write(const std::string& text) = 0;
  // Replies with the clipboard's text ("" when it holds none).
  virtual void clipboard_read(std::function<void(const std::string& text)> reply) = 0;

  // Opens the web view's print dialog for the page shown; returns at once.
  virtual void print_window() = 0;
  // Prints the page shown to a PDF file at path (A4 portrait, no margins,
  // backgrounds, no header or footer, no dialog); done("") on success, else
  // done(error text).
  virtual void save_pdf(const std::filesystem::path& path, DoneReply done) = 0;
  // The bytes of each font file the page's text may be drawn in (the faces
  // bundled with the client), for reading its text back out of a PDF.
  virtual std::vector<std::string> print_fonts() = 0;
  // Starts a fresh instance of the program and ends this one's event loop
  // without closing through the page. Throws CommandError when the new
  // instance could not be started.
  virtual void restart() = 0;
};

}  // namespace nivakha::shell
