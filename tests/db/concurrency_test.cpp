// Statements at the same time: across connections of one pool, against a
// writer holding the lock, and against the pool's limits.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "db/pool.h"
#include "db/sqlite.h"
#include "support/channel.h"

namespace nivakha::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// One script creating t, used for both the books and the system list.
const db::ScriptList kScripts = {{1, "table", "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"}};

// A read that takes a noticeable while.
const char* kSlowCount =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1) "
    "SELECT count(*) AS c FROM n";

// The reply arrives through the callback, possibly on another thread. The promise is held by a
// shared_ptr so the lambda keeps it alive after call_async returns. Success text is parsed as
// JSON; error text is kept as it is.
std::future<Outcome> call_async(Channel& ch, const std::string& command, const json& args) {
  auto promise = std::make_shared<std::promise<Outcome>>();
  ch.dispatcher().invoke(command, args, [promise](bool ok, const std::string& text) {
    Outcome o;
    o.ok = ok;
    if (ok) {
      o.value = json::parse(text);
    } else {
      o.error = text;
    }
    promise->set_value(o);
  });
  return promise->get_future();
}

// kSlowCount's recursive CTE produces $1 rows and returns that count, so a larger $1 runs longer
// and the result can be checked exactly.
TEST(Concurrency, TenStatementsAtOnceOnOneFile) {
  Channel ch({&kScripts, &kScripts, {}});
  ch.open("vahro.db");
  std::vector<std::future<Outcome>> replies;
  // Selects and inserts alternate, so even positions in replies are selects and odd ones are
  // inserts.
  for (int i = 0; i < 10; ++i) {
    replies.push_back(call_async(ch, "db_select",
                                 {{"file", "vahro.db"}, {"query", kSlowCount}, {"values", json::array({200000 + i})}}));
    replies.push_back(
        call_async(ch, "db_execute",
                   {{"file", "vahro.db"}, {"query", "INSERT INTO t (v) VALUES ($1)"}, {"values", json::array({i})}}));
  }
  for (int i = 0; i < 20; ++i) {
    Outcome o = replies[static_cast<std::size_t>(i)].get();
    ASSERT_TRUE(o.ok) << o.error;
    if (i % 2 == 0) {
      // Reply i is select number i/2, sent with 200000 + i/2; for example i = 4 must return
      // 200002.
      EXPECT_EQ(o.value[0]["c"], 200000 + i / 2);
    }
  }
  // Each of the ten inserts must have landed, whatever order they ran in.
  EXPECT_EQ(ch.select("vahro.db", "SELECT count(*) AS n FROM t")[0]["n"], 10);
}

TEST(Concurrency, OpensAtTheSameTimeBothSucceed) {
  Channel ch({&kScripts, &kScripts, {}});
  auto a = call_async(ch, "db_open", {{"file", "system"}});
  auto b = call_async(ch, "db_open", {{"file", "vahro.db"}});
  auto c = call_async(ch, "db_select", {{"file", "vahro.db"}, {"query", "SELECT 1 AS one"}, {"values", json::array()}});
  EXPECT_TRUE(a.get().ok);
  EXPECT_TRUE(b.get().ok);
  c.get();  // sent while the open ran: either waited for it or found the name not yet loaded
}

TEST(Concurrency, AWriterWaitsForAnotherConnectionsLock) {
  Channel ch({&kScripts, &kScripts, {}});
  ch.open("vahro.db");
  // A second connection outside the channel's pool; BEGIN IMMEDIATE takes the write lock and holds
  // it until the thread commits.
  db::Db other = db::Db::open(ch.data_folder() / "vahro.db", SQLITE_OPEN_READWRITE);
  other.exec("BEGIN IMMEDIATE; INSERT INTO t (v) VALUES ('first');");
  // Commits after 300ms, so the channel's insert has to wait at least that long for the lock.
  std::thread release([&other] {
    std::this_thread::sleep_for(300ms);
    other.exec("COMMIT");
  });
  // Readers are not held up by the writer (write-ahead log).
  EXPECT_EQ(ch.select("vahro.db", "SELECT count(*) AS n FROM t")[0]["n"], 0);
  const auto started = std::chrono::steady_clock::now();
  ch.execute("vahro.db", "INSERT INTO t (v) VALUES ('second')");
  // The bound is set a little under 300ms to leave slack for timing.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);
  // Joined before the final check so the first insert is surely committed.
  release.join();
  // The order first,second shows the channel's insert ran only after the other connection
  // committed.
  EXPECT_EQ(ch.select("vahro.db", "SELECT group_concat(v) AS vs FROM t")[0]["vs"], "first,second");
}

TEST(Concurrency, APoolWithNoFreeConnectionTimesOut) {
  db::PoolOptions pool;
  // With one connection and a 200ms acquire timeout, a second statement cannot be served while the
  // slow one runs.
  pool.max_connections = 1;
  pool.acquire_timeout = 200ms;
  Channel ch({&kScripts, &kScripts, pool});
  ch.open("vahro.db");
  auto slow =
      call_async(ch, "db_select", {{"file", "vahro.db"}, {"query", kSlowCount}, {"values", json::array({20000000})}});
  // Gives the slow select time to take the only connection before the next call asks for one.
  std::this_thread::sleep_for(50ms);
  Outcome waited = ch.call("db_select", {{"file", "vahro.db"}, {"query", "SELECT 1"}, {"values", json::array()}});
  EXPECT_EQ(waited.error, "pool timed out while waiting for an open connection");
  // The timed-out call does not disturb the running one.
  EXPECT_TRUE(slow.get().ok);
  // The connection goes back to the pool once the slow select ends, so a later statement is
  // served.
  EXPECT_EQ(ch.select("vahro.db", "SELECT 2 AS two")[0]["two"], 2);
}

TEST(Concurrency, CloseWaitsForTheStatementStillRunning) {
  Channel ch({&kScripts, &kScripts, {}});
  ch.open("vahro.db");
  auto slow =
      call_async(ch, "db_select", {{"file", "vahro.db"}, {"query", kSlowCount}, {"values", json::array({3000000})}});
  // Lets the slow select start before close is called.
  std::this_thread::sleep_for(20ms);
  ch.close("vahro.db");
  Outcome o = slow.get();
  ASSERT_TRUE(o.ok) << o.error;
  // The full count shows the statement ran to completion rather than being cut short by close.
  EXPECT_EQ(o.value[0]["c"], 3000000);
}

TEST(Pool, HandsOutAtMostItsLimitAndReusesConnections) {
  TempFolder tmp;
  { db::Db::open(tmp.path() / "p.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); }
  db::PoolOptions options;
  options.max_connections = 2;
  options.acquire_timeout = 50ms;
  db::Pool pool(tmp.path() / "p.db", options);
  {
    auto a = pool.acquire();
    auto b = pool.acquire();
    // A third lease exceeds max_connections and must throw PoolTimeout after the 50ms wait.
    EXPECT_THROW(pool.acquire(), db::PoolTimeout);
    // The failed acquire must not open an extra connection.
    EXPECT_EQ(pool.open_connections(), 2u);
  }
  // Leases a and b went back to the pool when their block ended; c reuses one, so the count stays
  // 2.
  auto c = pool.acquire();
  EXPECT_EQ(pool.open_connections(), 2u);
}

TEST(Pool, ExpiredConnectionsAreClosedAndAnOpenTransactionIsRolledBack) {
  TempFolder tmp;
  {
    db::Db db = db::Db::open(tmp.path() / "p.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.exec("CREATE TABLE t (x)");
  }
  db::PoolOptions options;
  options.idle_timeout = 50ms;
  db::Pool pool(tmp.path() / "p.db", options);
  {
    auto lease = pool.acquire();
    // Raw sqlite3 call that opens a transaction and leaves it open when the lease is returned.
    sqlite3_exec(lease->get(), "BEGIN; INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
  }
  {
    auto lease = pool.acquire();  // same connection: the leftover transaction is undone
    // A nonzero autocommit means no transaction is open, so the pool rolled back the leftover one
    // on return or reuse.
    EXPECT_NE(sqlite3_get_autocommit(lease->get()), 0);
  }
  // 80ms is longer than the 50ms idle_timeout, so reap closes every idle connection.
  std::this_thread::sleep_for(80ms);
  pool.reap();
  EXPECT_EQ(pool.open_connections(), 0u);
  db::Db reader = db::Db::open(tmp.path() / "p.db", SQLITE_OPEN_READONLY);
  db::Stmt count = reader.prepare("SELECT count(*) FROM t");
  count.step();
  // A fresh reader sees no rows, confirming the leftover insert was never committed.
  EXPECT_EQ(count.column_int64(0), 0);
}

}  // namespace
}  // namespace nivakha::test
