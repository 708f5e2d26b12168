// What commands need from the window the program runs in. The headless host
// has no window; its implementation refuses the window's commands.
#pragma once

#include <filesystem>

namespace nivakha {

class WindowServices {
 public:
  virtual ~WindowServices() = default;
  // Opens the print dialog for the page shown and returns at once.
  virtual void print_window() = 0;
  // Writes the page shown to a PDF at path; blocks the calling (worker)
  // thread until the web view has finished. Throws CommandError.
  virtual void save_pdf(const std::filesystem::path& path) = 0;
  // Starts a fresh instance of the program and ends this one.
  virtual void restart() = 0;
};

}  // namespace nivakha
