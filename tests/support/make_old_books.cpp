// nivakha-old-books <data-folder>: makes <data-folder>/vahro.db as a books
// file one version older than the program (every built-in books script but
// the last), for tests that open an older file. Prints how many scripts the
// file has; exits 3 when the program has no books scripts yet, since no
// older file can exist then.
#include <iostream>

#include "db/db_state.h"
#include "db/migrations.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: nivakha-old-books <data-folder>\n";
    return 2;
  }
  const nivakha::db::ScriptList& all = nivakha::db::books_scripts();
  if (all.empty()) {
    std::cerr << "nivakha-old-books: the program has no books scripts yet\n";
    return 3;
  }
  nivakha::db::ScriptList older(all.begin(), all.end() - 1);
  nivakha::NullEventSink events;
  try {
    nivakha::db::DbState state(nivakha::DataFolder(argv[1]), events, {&older, nullptr, {}});
    state.open("vahro.db");
    state.close("vahro.db");
  } catch (const std::exception& e) {
    std::cerr << "nivakha-old-books: " << e.what() << "\n";
    return 1;
  }
  std::cout << older.size() << "\n";
  return 0;
}
