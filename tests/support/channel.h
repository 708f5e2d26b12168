// Test support: a fresh data folder with the real command table over it.
// Every statement goes through the same dispatcher the program uses.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "lib/dispatcher.h"

namespace nivakha::test {

// A temporary folder, removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct Outcome {
  bool ok = false;
  nlohmann::json value;  // the result when ok
  std::string text;      // the result as the host wrote it (key order kept)
  std::string error;     // the error text otherwise
};

class RecordingEvents : public EventSink {
 public:
  void emit(const std::string& event, const std::string& payload_json) override;
  std::vector<std::pair<std::string, std::string>> take();

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events_;
};

class Channel {
 public:
  // A new, empty data folder of its own (not yet created on disk);
  // start_thread as the Dispatcher takes it.
  explicit Channel(db::DbState::Options options = {}, WorkerPool::ThreadStarter start_thread = {});
  // An existing data folder.
  Channel(std::filesystem::path data_folder, db::DbState::Options options);

  // Runs a command and waits for its reply.
  Outcome call(const std::string& command, const nlohmann::json& args);

  // Shortcuts that fail the current test when the command fails.
  void open(const std::string& file);
  void close(const std::string& file);
  nlohmann::json select(const std::string& file, const std::string& query,
                        const nlohmann::json& values = nlohmann::json::array());
  nlohmann::json execute(const std::string& file, const std::string& query,
                         const nlohmann::json& values = nlohmann::json::array());
  // The error text of a statement expected to fail ("" when it succeeded).
  std::string execute_error(const std::string& file, const std::string& query,
                            const nlohmann::json& values = nlohmann::json::array());

  const std::filesystem::path& data_folder() const { return data_folder_; }
  RecordingEvents& events() { return events_; }
  Dispatcher& dispatcher() { return *dispatcher_; }

 private:
  class NoWindow : public WindowServices {
   public:
    void print_window() override;
    void save_pdf(const std::filesystem::path&, const std::vector<std::string>&) override;
    void restart() override;
  };

  std::unique_ptr<TempFolder> own_folder_;
  std::filesystem::path data_folder_;
  RecordingEvents events_;
  NoWindow window_;
  std::unique_ptr<Dispatcher> dispatcher_;
};

}  // namespace nivakha::test
