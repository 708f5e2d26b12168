// What commands need from the window the program runs in. The headless host
// has no window; its implementation refuses the window's commands.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nivakha {

class WindowServices {
 public:
  virtual ~WindowServices() = default;
  // Opens the print dialog for the page shown and returns at once.
  virtual void print_window() = 0;
  // Writes the page shown to a PDF at path; blocks the calling (worker)
  // thread until the web view has finished. words: the page's words that
  // hold Gujarati letters, whose text the PDF is to give back as written
  // (none: the PDF as the web view wrote it). Throws CommandError.
  virtual void save_pdf(const std::filesystem::path& path, const std::vector<std::string>& words) = 0;
  // Starts a fresh instance of the program and ends this one.
  virtual void restart() = 0;
};

}  // namespace nivakha
