// The command channel between the page and the host, over any Shell.
//
// Commands named shell_* are the shell's own services (dialogs, window
// operations, clipboard, ...) and never reach the dispatcher; every other
// name goes to the dispatcher, which rejects names it does not know. Replies
// always reach the page on the UI thread: database commands and save_pdf
// answer from the dispatcher's workers and are posted back.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lib/dispatcher.h"
#include "lib/events.h"
#include "lib/window_services.h"
#include "shell/shell.h"
#include "shell/shell_commands.h"

namespace nivakha::pdf {
class Faces;
}

namespace nivakha::shell {

// What the dispatcher needs from the window: events to the page, printing,
// PDF and restart. Events and save_pdf may come from worker threads.
class ShellServices : public EventSink, public WindowServices {
 public:
  explicit ShellServices(Shell& shell);
  ~ShellServices() override;

  void emit(const std::string& event, const std::string& payload_json) override;
  void print_window() override;
  // Blocks the calling worker until the shell has written the file, then
  // gives the words' shaped glyphs their text (pdf/actual_text.h). When that
  // fails, the PDF stays as the shell wrote it and the reason goes to the
  // standard error.
  void save_pdf(const std::filesystem::path& path, const std::vector<std::string>& words) override;
  void restart() override;

  // The window has gone: save_pdf calls still waiting fail, later ones
  // fail at once.
  void shutdown();

 private:
  // The shell's fonts, loaded on the first PDF with words.
  const pdf::Faces& faces();

  Shell& shell_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool closed_ = false;
  // Written on the UI thread before the first PDF with words is printed.
  std::vector<std::string> font_files_;
  bool fonts_read_ = false;
  std::mutex faces_mutex_;
  std::unique_ptr<pdf::Faces> faces_;
};

class Bridge : public MessageHandler {
 public:
  Bridge(Shell& shell, Dispatcher& dispatcher) : shell_(shell), dispatcher_(dispatcher), shell_commands_(shell) {}

  void on_command(const std::string& command, const std::string& args_json,
                  std::function<void(bool ok, const std::string& text)> reply) override;

 private:
  Shell& shell_;
  Dispatcher& dispatcher_;
  ShellCommands shell_commands_;
};

}  // namespace nivakha::shell
