/*
 * Starts the host executable as a child with its standard input and output on two pipes. A test
 * writes lines to it and reads lines back through buffer_. It ends either through finish, which
 * closes input and reaps the exit status, or through the destructor, which kills it.
 */
#include "support/host_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#ifndef NIVAKHA_HOST_PATH
#error "NIVAKHA_HOST_PATH must name the nivakha-host executable"
#endif

namespace nivakha::test {

HostProcess::HostProcess(const std::filesystem::path& xdg_data_home) {
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // dup2 leaves the new descriptors 0 and 1 open across execl while the O_CLOEXEC pipe ends
    // close; 127 reports a failed execl.
    dup2(in[0], 0);
    dup2(out[1], 1);
    setenv("XDG_DATA_HOME", xdg_data_home.c_str(), 1);
    execl(NIVAKHA_HOST_PATH, "nivakha-host", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent drops the child's ends, so closing to_host_ gives the host end of input and read
  // sees end of output once the host exits.
  close(in[0]);
  close(out[1]);
  to_host_ = in[1];
  from_host_ = out[0];
}

HostProcess::~HostProcess() {
  if (to_host_ >= 0) close(to_host_);
  if (from_host_ >= 0) close(from_host_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void HostProcess::send(const std::string& line) {
  std::string data = line + "\n";
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(to_host_, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("write to nivakha-host failed");
    done += static_cast<std::size_t>(n);
  }
}

std::string HostProcess::read_line() {
  for (;;) {
    if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    char chunk[65536];
    ssize_t n = read(from_host_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // At end of output or on a read error, whatever is left comes back without a newline, and an
    // empty string once nothing is left.
    if (n <= 0) return std::exchange(buffer_, {});
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

int HostProcess::finish() {
  if (to_host_ >= 0) {
    close(to_host_);
    to_host_ = -1;
  }
  int status = 0;
  if (waitpid(pid_, &status, 0) != pid_) return -1;
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace nivakha::test
