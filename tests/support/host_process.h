// Test support: nivakha-host as a child process, spoken to in JSON lines.
#pragma once

#include <sys/types.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace nivakha::test {

class HostProcess {
 public:
  // Starts nivakha-host with XDG_DATA_HOME set to xdg_data_home.
  explicit HostProcess(const std::filesystem::path& xdg_data_home);
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;
  ~HostProcess();

  void send(const std::string& line);
  // The next line the host wrote; empty at end of output.
  std::string read_line();
  // Closes the host's input and returns its exit status (or -1).
  int finish();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int to_host_ = -1;
  int from_host_ = -1;
  std::string buffer_;
};

}  // namespace nivakha::test
