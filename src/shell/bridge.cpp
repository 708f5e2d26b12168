/*
 * Connects the page's commands and events to the shell across threads. ShellServices lets
 * dispatcher workers emit events and save PDFs by posting work to the UI thread. save_pdf blocks
 * its worker on done_cv_ until the shell's callback or shutdown wakes it, then adds the words'
 * text to the written file, using faces that are loaded only once. Bridge sends each command
 * either to the shell's own commands or to the dispatcher, and posts the dispatcher's replies back
 * to the UI thread.
 */
#include "shell/bridge.h"

#include <iostream>
#include <memory>
#include <utility>

#include "lib/errors.h"
#include "pdf/actual_text.h"
#include "pdf/faces.h"

namespace nivakha::shell {

void ShellServices::emit(const std::string& event, const std::string& payload_json) {
  // The event and payload are copied into the closure, because the caller's strings may be gone by
  // the time the UI thread runs it.
  shell_.post([this, event, payload_json] { shell_.emit(event, payload_json); });
}

void ShellServices::print_window() { shell_.print_window(); }

ShellServices::ShellServices(Shell& shell) : shell_(shell) {}
ShellServices::~ShellServices() = default;

void ShellServices::save_pdf(const std::filesystem::path& path, const std::vector<std::string>& words) {
  struct Outcome {
    bool done = false;
    std::string error;
  };
  // The outcome is shared so that the callback can still write to it after shutdown has ended the
  // wait and this call has returned.
  auto outcome = std::make_shared<Outcome>();
  {
    std::lock_guard lock(mutex_);
    if (closed_) throw CommandError("no window");
  }
  const bool marking = !words.empty();
  shell_.post([this, path, outcome, marking] {
    // The fonts are read on the UI thread before the first PDF with words;
    // its answer below makes them visible to this worker.
    if (marking && !fonts_read_) {
      font_files_ = shell_.print_fonts();
      fonts_read_ = true;
    }
    shell_.save_pdf(path, [this, outcome](const std::string& error) {
      std::lock_guard lock(mutex_);
      outcome->done = true;
      outcome->error = error;
      done_cv_.notify_all();
    });
  });
  {
    std::unique_lock lock(mutex_);
    done_cv_.wait(lock, [&] { return outcome->done || closed_; });
    // Reached when shutdown woke the wait before the shell answered.
    if (!outcome->done) throw CommandError("no window");
    if (!outcome->error.empty()) throw CommandError(outcome->error);
  }
  if (!marking) return;
  pdf::ActualTextReport report = pdf::add_actual_text(path, words, faces());
  if (!report.failure.empty()) std::cerr << "nivakha: the PDF keeps the web view's text: " << report.failure << "\n";
}

const pdf::Faces& ShellServices::faces() {
  // Uses its own mutex, so loading fonts does not hold mutex_ and does not delay shutdown or other
  // waits.
  std::lock_guard lock(faces_mutex_);
  if (!faces_) {
    faces_ = std::make_unique<pdf::Faces>(pdf::Faces::load(font_files_));
    // Swapping with an empty vector frees the font bytes, which are no longer needed once the
    // faces are built.
    std::vector<std::string>().swap(font_files_);
  }
  return *faces_;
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
    // The reply runs on the UI thread, with the text moved into the closure.
    shell_.post([reply, ok, text = std::move(text)] { reply(ok, text); });
  });
}

}  // namespace nivakha::shell
