// nivakha: the program. One window on the client, the command table behind
// it. Opens no database itself. Its one option, --version, prints the
// version before GTK starts, so it needs no display.
#include <cstdio>
#include <optional>

#include "lib/data_folder.h"
#include "lib/dispatcher.h"
#include "lib/errors.h"
#include "lib/program.h"
#include "lib/version.h"
#include "shell/bridge.h"
#include "shell/gtk/gtk_shell.h"

int main(int argc, char** argv) {
  if (nivakha::version_asked(argc, argv)) {
    std::printf("nivakha %s\n", nivakha::kVersion);
    return 0;
  }
  nivakha::DataFolder folder = nivakha::DataFolder::from_platform();
  nivakha::shell::gtk::Options options;
  try {
    options.web_data_folder = folder.path() / "webview";
  } catch (const nivakha::CommandError&) {
    // No data folder: the window still opens, and every command that needs
    // the folder reports why.
  }

  auto shell = nivakha::shell::gtk::create(argc, argv, options);
  nivakha::shell::ShellServices services(*shell);
  {
    nivakha::Dispatcher dispatcher(folder, services, services);
    nivakha::shell::Bridge bridge(*shell, dispatcher);
    shell->run(bridge);
    // The window has gone: a PDF still waiting for it fails, and the
    // dispatcher waits for the commands still running on its workers.
    services.shutdown();
  }
  return 0;
}
