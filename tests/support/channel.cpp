/*
 * Runs the program's real Dispatcher over a test data folder and turns its asynchronous replies
 * into blocking calls. Channel::call hands a command to the dispatcher and waits on a promise that
 * the reply callback fulfils. The open, close, select and execute shortcuts build the JSON args
 * and report failures through gtest. RecordingEvents keeps emitted events until a test takes them,
 * and NoWindow makes every window command fail.
 */
#include "support/channel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <future>

#include "lib/errors.h"

namespace nivakha::test {

TempFolder::TempFolder() {
  // mkdtemp replaces the trailing XXXXXX in place and creates the directory, so pattern then holds
  // the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "nivakha-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Gives the owner full rights back first, so a test that took them away from the folder does not
  // stop remove_all; the error_code forms keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void RecordingEvents::emit(const std::string& event, const std::string& payload_json) {
  std::lock_guard lock(mutex_);
  events_.emplace_back(event, payload_json);
}

std::vector<std::pair<std::string, std::string>> RecordingEvents::take() {
  std::lock_guard lock(mutex_);
  // Hands back every event so far and leaves the list empty, so each event comes out of one take
  // only.
  return std::exchange(events_, {});
}

void Channel::NoWindow::print_window() { throw CommandError("no window"); }
void Channel::NoWindow::save_pdf(const std::filesystem::path&, const std::vector<std::string>&) {
  throw CommandError("no window");
}
void Channel::NoWindow::restart() { throw CommandError("no window"); }

Channel::Channel(db::DbState::Options options, WorkerPool::ThreadStarter start_thread)
    : own_folder_(std::make_unique<TempFolder>()) {
  data_folder_ = own_folder_->path() / "in.orvalis.vahro";
  // dispatcher_ is the last member declared, so it is destroyed first, before the events_ and
  // window_ it is handed.
  dispatcher_ =
      std::make_unique<Dispatcher>(DataFolder(data_folder_), events_, window_, options, std::move(start_thread));
}

Channel::Channel(std::filesystem::path data_folder, db::DbState::Options options)
    : data_folder_(std::move(data_folder)) {
  // No TempFolder here: own_folder_ stays empty and the given folder is left on disk.
  dispatcher_ = std::make_unique<Dispatcher>(DataFolder(data_folder_), events_, window_, options);
}

Outcome Channel::call(const std::string& command, const nlohmann::json& args) {
  std::promise<Outcome> promise;
  auto future = promise.get_future();
  // Capturing promise by reference holds because future.get() below does not return until the
  // callback has set a value.
  dispatcher_->invoke(command, args, [&promise](bool ok, const std::string& text) {
    Outcome o;
    o.ok = ok;
    if (ok) {
      o.value = nlohmann::json::parse(text);
      o.text = text;
    } else {
      o.error = text;
    }
    promise.set_value(std::move(o));
  });
  return future.get();
}

void Channel::open(const std::string& file) {
  Outcome o = call("db_open", {{"file", file}});
  // ASSERT_TRUE ends only this helper on failure; the calling test carries on unless it checks for
  // fatal failures.
  ASSERT_TRUE(o.ok) << "db_open " << file << ": " << o.error;
}

void Channel::close(const std::string& file) {
  Outcome o = call("db_close", {{"file", file}});
  ASSERT_TRUE(o.ok) << "db_close " << file << ": " << o.error;
}

nlohmann::json Channel::select(const std::string& file, const std::string& query, const nlohmann::json& values) {
  Outcome o = call("db_select", {{"file", file}, {"query", query}, {"values", values}});
  EXPECT_TRUE(o.ok) << query << "\n  -> " << o.error;
  return o.value;
}

nlohmann::json Channel::execute(const std::string& file, const std::string& query, const nlohmann::json& values) {
  Outcome o = call("db_execute", {{"file", file}, {"query", query}, {"values", values}});
  EXPECT_TRUE(o.ok) << query << "\n  -> " << o.error;
  return o.value;
}

std::string Channel::execute_error(const std::string& file, const std::string& query, const nlohmann::json& values) {
  Outcome o = call("db_execute", {{"file", file}, {"query", query}, {"values", values}});
  return o.ok ? std::string() : o.error;
}

}  // namespace nivakha::test
