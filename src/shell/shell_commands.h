// The shell's own commands, all named shell_*: native dialogs, the Documents
// folder, the default browser, the application version, the path separator,
// window operations, the close flow and the clipboard. They run on the UI
// thread and never reach the dispatcher.
//
//   shell_app_version        {}                                  -> "2.1.11" (lib/version.h)
//   shell_path_separator     {}                                  -> "/"
//   shell_documents_folder   {}                                  -> string
//   shell_open_url           {url}                               -> null (http, https and mailto only)
//   shell_open_file          {title?, defaultPath?, filters?}    -> string or null (cancelled)
//   shell_save_file          {title?, defaultPath?, filters?}    -> string or null
//   shell_choose_folder      {title?, defaultPath?}              -> string or null
//   shell_minimise, shell_toggle_maximise                        -> null
//   shell_is_maximised       {}                                  -> boolean
//   shell_theme              {}                                  -> "light" or "dark"
//   shell_set_theme          {theme: "light" or "dark"}           -> null (native parts follow the page)
//   shell_start_drag         {}  moves the window with the pointer -> null
//   shell_start_resize       {edge: n s e w ne nw se sw}  resizes it with the pointer -> null
//   shell_close              {}  asks to close, as the window's close button does -> null
//   shell_close_hold         {}  the page has started its close-time work        -> null
//   shell_close_done         {}  the page has finished; the window closes        -> null
//   shell_clipboard_write    {text}                              -> null
//   shell_clipboard_read     {}                                  -> string
// filters: [{"name": "PDF", "extensions": ["pdf"]}, ...].
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace nivakha::shell {

class ShellCommands {
 public:
  explicit ShellCommands(Shell& shell) : shell_(shell) {}

  static bool owns(std::string_view command) { return command.starts_with("shell_"); }

  // Runs a shell command; reply is called exactly once, on the UI thread
  // (at once, or later for dialogs and the clipboard).
  void run(const std::string& command, const std::string& args_json,
           std::function<void(bool ok, const std::string& text)> reply);

 private:
  Shell& shell_;
};

}  // namespace nivakha::shell
