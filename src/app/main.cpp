// nivakha: the program. One window on the client, the command table behind
// it. Opens no database itself and reads no options of its own.
#include <optional>

#include "lib/data_folder.h"
#include "lib/dispatcher.h"
#include "lib/errors.h"
#include "shell/bridge.h"
#include "shell/gtk/gtk_shell.h"

int main(int argc, char** argv) {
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
