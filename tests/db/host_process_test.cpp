// nivakha-host as a process: the JSON-lines protocol end to end.
#include <gtest/gtest.h>

#include <map>

#include "support/channel.h"
#include "support/host_process.h"

namespace nivakha::test {
namespace {

using nlohmann::json;

TEST(HostProcess, AnswersEveryRequestLineAndEndsCleanlyAtEndOfInput) {
  TempFolder xdg;
  HostProcess host(xdg.path());
  host.send(R"({"id": 1, "cmd": "db_open", "args": {"file": "system"}})");
  // A command with no result replies with ok set to null.
  EXPECT_EQ(json::parse(host.read_line()), json::parse(R"({"id": 1, "ok": null})"));

  host.send(
      R"({"id": 2, "cmd": "db_select", "args": {"file": "system", "query": "SELECT sqlite_version() AS v", "values": []}})");
  host.send(R"({"id": "three", "cmd": "database_file_name", "args": {}})");
  host.send(R"({"id": 4, "cmd": "no_such_command", "args": {}})");
  // A line that is not JSON still gets a reply, with a null id and an error string, as the checks
  // below show.
  host.send(R"(this is not json)");
  host.send(
      R"({"id": 6, "cmd": "db_select", "args": {"file": "system", "query": "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000000) SELECT count(*) AS c FROM n", "values": []}})");

  std::map<std::string, json> replies;
  // The four quick replies may come in any order, so they are keyed by their dumped id; the string
  // id "three" dumps with its quotes.
  for (int i = 0; i < 4; ++i) {
    json reply = json::parse(host.read_line());
    replies[reply["id"].dump()] = reply;
  }
  // The slow request is still running when input ends: it is answered before the host exits.
  EXPECT_EQ(host.finish(), 0);
  // The slow select's reply is the last line, read after the host has exited.
  json last = json::parse(host.read_line());
  replies[last["id"].dump()] = last;

  std::string version = replies["2"]["ok"][0]["v"];
  EXPECT_GE(version, "3.46.0");
  EXPECT_EQ(replies["\"three\""]["ok"], "vahro.db");
  EXPECT_EQ(replies["4"]["error"], "unknown command: no_such_command");
  EXPECT_TRUE(replies["null"]["error"].is_string());
  // The slow count ran to the end even though input closed while it was running.
  EXPECT_EQ(replies["6"]["ok"][0]["c"], 20000000);
  // The system file is created under the folder the host was started with.
  EXPECT_TRUE(std::filesystem::exists(xdg.path() / "in.orvalis.vahro" / "system.db"));
}

}  // namespace
}  // namespace nivakha::test
