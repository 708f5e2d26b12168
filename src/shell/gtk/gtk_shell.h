// The GTK 3 + WebKitGTK 4.1 back end of the window shell.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "shell/shell.h"

namespace nivakha::shell::gtk {

struct Options {
  // Where the web view keeps its own data (local storage); nullopt keeps
  // nothing on disk.
  std::optional<std::filesystem::path> web_data_folder;
};

// Initialises GTK with the program's arguments (a test build also reads
// --automation from them) and builds the shell; the window opens in run().
std::unique_ptr<Shell> create(int argc, char** argv, const Options& options);

}  // namespace nivakha::shell::gtk
