// Requests a clumsy or hostile client may send: texts that hold no
// statement, and JSON nested far deeper than any real request. Each gets the
// same clear error every time it comes, and the host goes on answering.
#include <gtest/gtest.h>

#include <csignal>
#include <future>

#include "support/channel.h"
#include "support/host_process.h"

namespace nivakha::test {
namespace {

using nlohmann::json;

// The exact error text expected for every blank query, compared whole both by the in-process test
// and in the host process's replies.
const char* kNoStatement = "the query holds no statement";

// Texts in which SQLite finds no statement at all.
const std::vector<std::string> kBlankQueries = {"", "   ", "\n\t ", "-- only a comment", "/* only a comment */",
                                                ";", " ; ;", "-- a comment\n;"};

// A JSON array nested depth levels deep.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Joins the parts as raw text rather than building a json value, so args_json goes out exactly as
// given. This lets a test send arguments nested 100000 levels deep without ever building them as a
// json object. The id is dumped, so 1 goes out as 1 and a string id would be quoted.
std::string request(const json& id, const std::string& cmd, const std::string& args_json) {
  return "{\"id\":" + id.dump() + ",\"cmd\":\"" + cmd + "\",\"args\":" + args_json + "}";
}

// Every blank text goes through both commands twice. After each text a plain select must still
// answer, so no refusal may leave the opened file unusable.
TEST(HostileRequests, ABlankQueryIsRefusedTheSameWayEveryTime) {
  Channel ch;
  ch.open("system");
  for (const std::string& query : kBlankQueries) {
    SCOPED_TRACE("query \"" + query + "\"");
    for (const char* command : {"db_select", "db_execute"}) {
      // Twice: the second time the text meets the connection's statement cache.
      for (int round = 0; round < 2; ++round) {
        Outcome o = ch.call(command, {{"file", "system"}, {"query", query}, {"values", json::array()}});
        EXPECT_FALSE(o.ok) << command;
        EXPECT_EQ(o.error, kNoStatement) << command;
      }
    }
    // Runs on the same channel after all four refusals of this text, showing the connection still
    // answers normal queries.
    EXPECT_EQ(ch.select("system", "SELECT 1 AS one"), json::parse(R"([{"one":1}])"));
  }
}

// The arguments go to invoke_text as raw text, as the window hands them over. The depth counts the
// outer object too. In the fourth case the object, the values array and nested(64) make 66 levels,
// which is too deep. In the accepted request below, the object, the values array and nested(62)
// make exactly 64.
TEST(HostileRequests, DeepArgumentsThroughTheWindowsDoorAreRefusedBeforeTheyAreBuilt) {
  Channel ch;
  // The cases: 100000 levels under values; 100000 levels as the whole arguments, which are not
  // even an object; 100000 levels under a key named x for backup_dir; and a case just two levels
  // past the limit.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"db_select", "{\"file\":\"system\",\"query\":\"SELECT 1\",\"values\":" + nested(100000) + "}"},
      {"db_select", nested(100000)},
      {"backup_dir", "{\"x\":" + nested(100000) + "}"},
      {"db_execute", "{\"file\":\"system\",\"query\":\"SELECT 1\",\"values\":[" + nested(64) + "]}"},
  };
  for (const auto& [command, args] : cases) {
    SCOPED_TRACE(args.substr(0, 60));
    for (int round = 0; round < 2; ++round) {
      std::string error;
      // error is read as soon as invoke_text returns, so the refusal must come through the
      // callback before the call returns.
      ch.dispatcher().invoke_text(command, args, [&](bool ok, const std::string& text) {
        EXPECT_FALSE(ok);
        error = text;
      });
      EXPECT_EQ(error, "invalid arguments for command " + command + ": nested deeper than 64 levels");
    }
  }
  // As deep as a request may go is answered as usual.
  ch.open("system");
  // The accepted request is answered later, so the test waits on a promise here instead of reading
  // a local variable.
  std::promise<std::string> answer;
  // The value bound to $1 is the 62-deep array, whose outermost level holds one element, so
  // json_array_length gives n = 1.
  ch.dispatcher().invoke_text(
      "db_select", "{\"file\":\"system\",\"query\":\"SELECT json_array_length($1) AS n\",\"values\":[" + nested(62) + "]}",
      [&](bool ok, const std::string& text) { answer.set_value((ok ? "ok " : "error ") + text); });
  EXPECT_EQ(answer.get_future().get(), R"(ok [{"n":1}])");
  // The refused backup_dir case must have left nothing on disk: no backups folder under the data
  // folder.
  EXPECT_FALSE(std::filesystem::exists(ch.data_folder() / "backups"));
}

TEST(HostileRequests, TheHostProcessAnswersEveryHostileLineAndKeepsRunning) {
  // Without this, a write to the pipe of a host that has exited would end the test process with
  // the signal. Ignored, the write just fails, and the empty read_line below reports the failure.
  std::signal(SIGPIPE, SIG_IGN);  // a host that died must fail the test, not end it
  TempFolder xdg;
  HostProcess host(xdg.path());
  host.send(request(1, "db_open", R"({"file":"system"})"));
  ASSERT_EQ(json::parse(host.read_line()), json::parse(R"({"id":1,"ok":null})"));

  // The host process words its depth error differently from the dispatcher's per-command message,
  // because it concerns the whole request line.
  const std::string too_deep = "a request may not nest deeper than 64 levels";
  struct Case {
    std::string line;
    json reply;
  };
  std::vector<Case> cases;
  for (const std::string& query : kBlankQueries) {
    for (const char* cmd : {"db_select", "db_execute"}) {
      cases.push_back({request(2, cmd, json{{"file", "system"}, {"query", query}, {"values", json::array()}}.dump()),
                       {{"id", 2}, {"error", kNoStatement}}});
    }
  }
  cases.push_back({request(3, "db_select", "{\"file\":\"system\",\"query\":\"SELECT 1\",\"values\":" +
                                                  nested(100000) + "}"),
                   {{"id", 3}, {"error", too_deep}}});
  cases.push_back({request(4, "db_select", nested(100000)), {{"id", 4}, {"error", too_deep}}});
  // Here the id itself is too deep, so the expected reply carries a null id rather than the one
  // the line tried to give.
  cases.push_back({"{\"id\":" + nested(100000) + ",\"cmd\":\"backup_dir\",\"args\":{}}", {{"id", nullptr}, {"error", too_deep}}});
  // A bare deep array with no object at all is still answered with a line, and with a null id.
  cases.push_back({nested(100000), {{"id", nullptr}, {"error", too_deep}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 100));
    for (int round = 0; round < 2; ++round) {
      host.send(c.line);
      std::string reply = host.read_line();
      // An empty reply means the host closed its output, so the test stops here instead of parsing
      // an empty line.
      ASSERT_FALSE(reply.empty()) << "the host ended";
      EXPECT_EQ(json::parse(reply), c.reply);
    }
    // After both rounds of each case, a normal select with id 5 must still get its answer, so the
    // host has kept serving.
    host.send(request(5, "db_select", R"({"file":"system","query":"SELECT 1 AS one","values":[]})"));
    std::string reply = host.read_line();
    ASSERT_FALSE(reply.empty()) << "the host ended";
    EXPECT_EQ(json::parse(reply), json::parse(R"({"id":5,"ok":[{"one":1}]})"));
  }
  // The host must end with status 0 after all the hostile lines above.
  EXPECT_EQ(host.finish(), 0);
}

}  // namespace
}  // namespace nivakha::test
