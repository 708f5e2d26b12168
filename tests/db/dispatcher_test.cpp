// The command table: names, argument checks, and which commands reply at once.
#include "lib/dispatcher.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/channel.h"

namespace nivakha::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each case fails on argument checking or command lookup. Lookup is case-sensitive, since DB_OPEN
// is unknown.
TEST(Dispatcher, BadCallsFailBeforeAnyWork) {
  Channel ch;
  struct Case {
    const char* command;
    json args;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"db_select",
       {{"query", "SELECT 1"}, {"values", json::array()}},
       "invalid arguments for command db_select: missing file"},
      {"db_open", {{"file", 1}}, "invalid arguments for command db_open: file must be a string"},
      {"db_execute",
       {{"file", "system"}, {"query", "SELECT 1"}, {"values", "x"}},
       "invalid arguments for command db_execute: values must be an array"},
      {"db_execute",
       {{"file", "system"}, {"query", "SELECT 1"}},
       "invalid arguments for command db_execute: missing values"},
      {"db_open", json::array({"system"}),
       "invalid arguments for command db_open: the arguments must be a JSON object"},
      {"restore_database",
       {{"original", "x"}, {"stamp", "y"}, {"withSystem", "yes"}},
       "invalid arguments for command restore_database: withSystem must be true or false"},
      {"list_backups", {{"dir", 5}}, "invalid arguments for command list_backups: dir must be a string or null"},
      {"DB_OPEN", {{"file", "system"}}, "unknown command: DB_OPEN"},
      {"drop_everything", json::object(), "unknown command: drop_everything"},
  };
  for (const Case& c : cases) {
    Outcome o = ch.call(c.command, c.args);
    EXPECT_FALSE(o.ok) << c.command;
    EXPECT_EQ(o.error, c.error) << c.command;
  }
  // No case created the data folder, showing that the failures came before any work.
  EXPECT_FALSE(fs::exists(ch.data_folder()));
}

TEST(Dispatcher, TheDefaultBooksNameIsFixed) {
  Channel ch;
  fs::create_directories(ch.data_folder());
  // Other database-like files in the data folder do not change the answer.
  for (const char* name : {"org-002.db", "vahro-dev.db", "other.db"}) std::ofstream(ch.data_folder() / name) << "";
  bool replied = false;
  ch.dispatcher().invoke("database_file_name", json::object(), [&](bool ok, const std::string& text) {
    EXPECT_TRUE(ok);
    // The reply text is a JSON-encoded string, quotes included.
    EXPECT_EQ(text, "\"vahro.db\"");
    replied = true;
  });
  EXPECT_TRUE(replied);  // answered on the calling thread, before invoke returned
}

TEST(Dispatcher, EveryCommandOfTheTableIsKnown) {
  Channel ch;
  for (const std::string& name : Dispatcher::command_names()) {
    // An empty object may fail the argument check, but must never be reported as an unknown
    // command.
    Outcome o = ch.call(name, json::object());
    EXPECT_EQ(o.error.find("unknown command"), std::string::npos) << name << ": " << o.error;
  }
}

TEST(Dispatcher, TheWindowCommandsFailWithoutAWindow) {
  Channel ch;
  // This channel has no window, so window commands fail with "no window".
  EXPECT_EQ(ch.call("print_window", json::object()).error, "no window");
}

}  // namespace
}  // namespace nivakha::test
