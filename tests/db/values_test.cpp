// Binding JSON values into statements and encoding result rows as JSON.
#include <gtest/gtest.h>

#include <cmath>

#include "support/channel.h"

namespace nivakha::test {
namespace {

using nlohmann::json;

// One column per declared affinity; any_value has no declared type, so SQLite gives it BLOB
// affinity and keeps values as bound.
const db::ScriptList kScripts = {
    {1, "test tables", "CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB, n NUMERIC, any_value);"},
};

db::DbState::Options options() { return {&kScripts, &kScripts, {}}; }

// A value to bind, the column it goes into, and what reading that column back must give as a value
// and as typeof.
struct BindCase {
  const char* name;
  json value;
  const char* column;
  json stored;
  const char* type;
};

TEST(Values, BindingFollowsColumnAffinity) {
  Channel ch(options());
  ch.open("vahro.db");
  // The cases show JSON numbers bound as doubles with affinity deciding the rest: INTEGER turns
  // 1500.0 into 1500 but keeps 150.5 real, TEXT stores 1 as "1.0", the untyped column keeps 7.0,
  // and 2^53 + 1 rounds to 2^53 on the way in; booleans, arrays and objects arrive as text.
  const std::vector<BindCase> cases = {
      {"whole number into INTEGER", 1, "i", 1, "integer"},
      {"whole float into INTEGER", 1500.0, "i", 1500, "integer"},
      {"fraction into INTEGER stays real", 150.5, "i", 150.5, "real"},
      {"number into TEXT", 1, "s", "1.0", "text"},
      {"number into REAL", 2, "r", 2.0, "real"},
      {"number into an untyped column", 7, "any_value", 7.0, "real"},
      {"numeric text into INTEGER", "150", "i", 150, "integer"},
      {"text into INTEGER stays text", "abc", "i", "abc", "text"},
      {"true as text", true, "s", "true", "text"},
      {"false as text", false, "i", "false", "text"},
      {"null", nullptr, "s", nullptr, "null"},
      {"array as JSON text", json::array({1, "a", nullptr}), "s", "[1,\"a\",null]", "text"},
      {"object as JSON text", json{{"a", 1}}, "s", "{\"a\":1}", "text"},
      {"integer beyond 2^53 loses precision", 9007199254740993LL, "i", 9007199254740992LL, "integer"},
      {"unicode text", "રોકડ ₹", "s", "રોકડ ₹", "text"},
  };
  for (const BindCase& c : cases) {
    // Emptied before each case so the select reads back exactly the one row just inserted.
    ch.execute("vahro.db", "DELETE FROM t");
    ch.execute("vahro.db", std::string("INSERT INTO t (") + c.column + ") VALUES ($1)", json::array({c.value}));
    json rows =
        ch.select("vahro.db", std::string("SELECT ") + c.column + " AS v, typeof(" + c.column + ") AS ty FROM t");
    ASSERT_EQ(rows.size(), 1u) << c.name;
    EXPECT_EQ(rows[0]["v"], c.stored) << c.name;
    EXPECT_EQ(rows[0]["ty"], c.type) << c.name;
  }
}

// $N takes the Nth value whatever its place in the text: $2 used twice gets "b" both times, and
// $3, beyond the two values given, reads as NULL.
TEST(Values, ParametersBindByNumberNotPosition) {
  Channel ch(options());
  ch.open("vahro.db");
  json rows = ch.select("vahro.db", "SELECT $2 AS two, $1 AS one, $2 AS again, $3 AS missing", json::array({"a", "b"}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["two"], "b");
  EXPECT_EQ(rows[0]["one"], "a");
  EXPECT_EQ(rows[0]["again"], "b");
  EXPECT_TRUE(rows[0]["missing"].is_null());
}

TEST(Values, RowsAreEncodedByStorageClassWithKeysInColumnOrder) {
  Channel ch(options());
  ch.open("vahro.db");
  Outcome o = ch.call("db_select", {{"file", "vahro.db"},
                                    {"query",
                                     "SELECT 3 AS z, 1.5 AS a, 'x' AS m, x'00ff' AS blob, NULL AS nil, "
                                     "9e999 AS inf, -9e999 AS ninf, CAST(x'61ff62' AS TEXT) AS bad, "
                                     "'q\"\\' || char(10) || char(1) AS esc, 1.0 AS whole"},
                                    {"values", json::array()}});
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.text,
            "[{\"z\":3,\"a\":1.5,\"m\":\"x\",\"blob\":[0,255],\"nil\":null,\"inf\":null,\"ninf\":null,"
            "\"bad\":\"a\xEF\xBF\xBD"
            "b\",\"esc\":\"q\\\"\\\\\\n\\u0001\",\"whole\":1.0}]");
}

// An unaliased expression keys its value by its own text, "i + 1", and a query with no rows gives
// "[]" rather than null.
TEST(Values, ColumnsWithoutAliasKeepSqliteNamesAndEmptyResultIsAnEmptyArray) {
  Channel ch(options());
  ch.open("vahro.db");
  ch.execute("vahro.db", "INSERT INTO t (i, s) VALUES ($1, $2)", json::array({1, "one"}));
  Outcome o =
      ch.call("db_select", {{"file", "vahro.db"}, {"query", "SELECT s, i, i + 1 FROM t"}, {"values", json::array()}});
  EXPECT_EQ(o.text, "[{\"s\":\"one\",\"i\":1,\"i + 1\":2}]");
  o = ch.call("db_select", {{"file", "vahro.db"}, {"query", "SELECT * FROM t WHERE 0"}, {"values", json::array()}});
  EXPECT_EQ(o.text, "[]");
}

// Three rows inserted give rowsAffected 3 and the last rowid 3; the update matches i = 2 and 3; a
// SELECT reports 0 changes.
TEST(Values, ExecuteReportsChangesAndLastInsertId) {
  Channel ch(options());
  ch.open("vahro.db");
  json r = ch.execute("vahro.db", "INSERT INTO t (i) VALUES (1), (2), (3)");
  EXPECT_EQ(r["rowsAffected"], 3);
  EXPECT_EQ(r["lastInsertId"], 3);
  r = ch.execute("vahro.db", "UPDATE t SET s = 'x' WHERE i >= $1", json::array({2}));
  EXPECT_EQ(r["rowsAffected"], 2);
  r = ch.execute("vahro.db", "SELECT * FROM t");
  EXPECT_EQ(r["rowsAffected"], 0);
}

}  // namespace
}  // namespace nivakha::test
