// Large result sets through the SQL channel: a reply of several tens of
// megabytes, and one of no rows, keep the exact bytes the channel has always
// written, whichever way the reply text is built; so does a single value
// larger than any piece the reply is built in. The digest below is of the
// reply as the first encoder of rows wrote it.
#include <gtest/gtest.h>

#include "db/upgrade.h"
#include "support/channel.h"
#include "support/host_process.h"

namespace nivakha::test {
namespace {

using nlohmann::json;

// Every storage class and the values that are easy to get wrong: both ends of
// 64-bit integers, fractions that need the shortest round trip, infinities,
// quotes, backslashes and control characters, Gujarati and four-byte UTF-8,
// invalid UTF-8 and an embedded NUL, empty and non-empty blobs, NULL.
constexpr const char* kQuery = R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)
SELECT i AS id,
  (i * 2654435761) % 4294967296 - 2147483648 AS hashed,
  CASE i % 5 WHEN 0 THEN 9223372036854775807 WHEN 1 THEN -9223372036854775808 ELSE i * i * i END AS wide,
  i / 7.0 AS ratio,
  CASE WHEN i % 1000 = 0 THEN 9e999 WHEN i % 1000 = 1 THEN -9e999 WHEN i % 3 = 0 THEN i * 1.0
       ELSE -i / 3.0 * 1e-300 END AS edge,
  printf('Entry %d: "quoted" and \back\', i) AS narration,
  CASE i % 5 WHEN 0 THEN 'દાન રસીદ ' || i || ' ' || char(128512)
             WHEN 1 THEN 'tab' || char(9) || 'nl' || char(10) || char(13) || char(1) || char(31) || char(127)
             WHEN 2 THEN CAST(x'61ff62c3' AS TEXT)
             WHEN 3 THEN CAST(x'6100620a' AS TEXT)
             ELSE '' END AS text,
  CASE WHEN i % 10 = 0 THEN x'00ff7f80' WHEN i % 10 = 1 THEN x'' ELSE NULL END AS bytes,
  NULL AS nil,
  date('2025-04-01', '+' || (i % 365) || ' days') AS day
FROM n)";

constexpr std::size_t kReplySize = 45947149;
constexpr const char* kReplyDigest =
    "036f38d01f094688bc10e29a41ccdef7374e92be285b36a59e073b6361eb43b3ae53cc81793a26ba7c91917d5e9607da";

const db::ScriptList kScripts = {{1, "nothing", "SELECT 1;"}};

std::string hex_digest(const std::string& text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : db::sha384(text)) {
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 0xF]);
  }
  return out;
}

json select_args(const char* file, const char* query) {
  return {{"file", file}, {"query", query}, {"values", json::array()}};
}

TEST(LargeReply, TensOfMegabytesAreWrittenByteForByteAsBefore) {
  Channel ch({&kScripts, &kScripts, {}});
  ch.open("vahro.db");
  Outcome o = ch.call("db_select", select_args("vahro.db", kQuery));
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.text.size(), kReplySize);
  EXPECT_EQ(hex_digest(o.text), kReplyDigest);
  EXPECT_EQ(o.text.substr(0, 70), R"([{"id":1,"hashed":506952113,"wide":-9223372036854775808,"ratio":0.1428)");

  o = ch.call("db_select", select_args("vahro.db", "SELECT 1 AS one WHERE 0"));
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.text, "[]");
}

TEST(LargeReply, OneValueLargerThanAnyBlockOfTheReplyIsWrittenWhole) {
  Channel ch({&kScripts, &kScripts, {}});
  ch.open("vahro.db");
  Outcome o = ch.call("db_select", select_args("vahro.db",
                                               "SELECT 7 AS n, printf('%.*c', 9000000, 'x') || '\"' AS big, "
                                               "zeroblob(300000) AS zeros, 'end' AS tail"));
  ASSERT_TRUE(o.ok) << o.error;
  std::string zeros;
  for (int k = 0; k < 300000; ++k) zeros += k == 0 ? "0" : ",0";
  const std::string expected =
      R"([{"n":7,"big":")" + std::string(9000000, 'x') + R"(\"","zeros":[)" + zeros + R"(],"tail":"end"}])";
  // Compared whole but reported by size: a failure should not print megabytes.
  EXPECT_TRUE(o.text == expected) << o.text.size() << " bytes, expected " << expected.size();
}

TEST(LargeReply, TheHeadlessHostWritesTheSameBytesInOneLine) {
  TempFolder xdg;
  HostProcess host(xdg.path());
  host.send(R"({"id": 1, "cmd": "db_open", "args": {"file": "system"}})");
  ASSERT_EQ(host.read_line(), R"({"id":1,"ok":null})");
  host.send(json{{"id", 2}, {"cmd", "db_select"}, {"args", select_args("system", kQuery)}}.dump());
  host.send(json{{"id", 3}, {"cmd", "db_select"}, {"args", select_args("system", "SELECT 1 AS one WHERE 0")}}.dump());
  for (int k = 0; k < 2; ++k) {
    std::string line = host.read_line();
    if (line.size() < 100) {
      EXPECT_EQ(line, R"({"id":3,"ok":[]})");
      continue;
    }
    const std::string head = R"({"id":2,"ok":)";
    ASSERT_EQ(line.substr(0, head.size()), head);
    ASSERT_EQ(line.back(), '}');
    std::string reply = line.substr(head.size(), line.size() - head.size() - 1);
    EXPECT_EQ(reply.size(), kReplySize);
    EXPECT_EQ(hex_digest(reply), kReplyDigest);
  }
  EXPECT_EQ(host.finish(), 0);
}

}  // namespace
}  // namespace nivakha::test
