#include "shell/bridge.h"

#include <memory>
#include <utility>

#include "lib/errors.h"

namespace nivakha::shell {

void ShellServices::emit(const std::string& event, const std::string& payload_json) {
  shell_.post([this, event, payload_json] { shell_.emit(event, payload_json); });
}

void ShellServices::print_window() { shell_.print_window(); }

void ShellServices::save_pdf(const std::filesystem::path& path) {
  struct Outcome {
    bool done = false;
    std::string error;
  };
  auto outcome = std::make_shared<Outcome>();
  {
    std::lock_guard lock(mutex_);
    if (closed_) throw CommandError("no window");
  }
  shell_.post([this, path, outcome] {
    shell_.save_pdf(path, [this, outcome](const std::string& error) {
      std::lock_guard lock(mutex_);
      outcome->done = true;
      outcome->error = error;
      done_cv_.notify_all();
    });
  });
  std::unique_lock lock(mutex_);
  done_cv_.wait(lock, [&] { return outcome->done || closed_; });
  if (!outcome->done) throw CommandError("no window");
  if (!outcome->error.empty()) throw CommandError(outcome->error);
}

void ShellServices::restart() { shell_.restart(); }

void ShellServices::shutdown() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  done_cv_.notify_all();
}

void Bridge::on_command(const std::string& command, const std::string& args_json,
                        std::function<void(bool ok, const std::string& text)> reply) {
  if (ShellCommands::owns(command)) {
    shell_commands_.run(command, args_json, std::move(reply));
    return;
  }
  dispatcher_.invoke_text(command, args_json, [this, reply](bool ok, std::string&& text) {
    shell_.post([reply, ok, text = std::move(text)] { reply(ok, text); });
  });
}

}  // namespace nivakha::shell
