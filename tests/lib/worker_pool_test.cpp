// The worker pool when the system will not start another thread: the task
// that needed it is refused with a clear error, nothing of it stays counted,
// and waiting for idle and shutting down still end. The failure comes from
// the pool's thread starter, since a limit on processes does not bind root.
#include "lib/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include "support/channel.h"

namespace nivakha::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

const std::string kRefused = "could not start a thread for the command: Resource temporarily unavailable";

// Starts threads as the pool does, or fails as std::thread does when the
// system has none to give, while `failing` is set.
struct FlakyStarter {
  std::shared_ptr<std::atomic<bool>> failing = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<int>> started = std::make_shared<std::atomic<int>>(0);

  WorkerPool::ThreadStarter starter() const {
    return [failing = failing, started = started](std::function<void()> body) {
      if (*failing) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      ++*started;
      std::thread(std::move(body)).detach();
    };
  }
};

// Whether `work` ends within a few seconds. A call that hangs is left
// behind on its own thread, so the test fails instead of hanging.
bool ends(std::function<void()> work) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ended = done->get_future();
  std::thread([work = std::move(work), done] {
    work();
    done->set_value();
  }).detach();
  return ended.wait_for(10s) == std::future_status::ready;
}

TEST(WorkerPool, ATaskWhoseThreadCannotStartIsRefusedAndNotCounted) {
  FlakyStarter flaky;
  // Leaked when a wait hangs, since a thread left waiting still uses it.
  auto pool = std::make_unique<WorkerPool>(4, flaky.starter());
  std::atomic<int> ran = 0;

  // Nothing running: the first task finds no thread.
  *flaky.failing = true;
  try {
    pool->post([&] { ++ran; });
    ADD_FAILURE() << "post did not refuse the task";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), kRefused);
  }
  ASSERT_TRUE(ends([&] { pool->wait_idle(); })) << "wait_idle waits for the refused task";

  // One task busy on its thread; the next needs a thread of its own and is refused.
  *flaky.failing = false;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> busy;
  pool->post([&, released] {
    busy.set_value();
    released.wait();
    ++ran;
  });
  busy.get_future().wait();
  *flaky.failing = true;
  EXPECT_THROW(pool->post([&] { ran += 100; }), std::runtime_error);
  release.set_value();
  ASSERT_TRUE(ends([&] { pool->wait_idle(); }));
  EXPECT_EQ(ran, 1);

  // Threads come back: the pool works on, and shuts down.
  *flaky.failing = false;
  pool->post([&] { ++ran; });
  ASSERT_TRUE(ends([&] { pool->wait_idle(); }));
  EXPECT_EQ(ran, 2);
  WorkerPool* raw = pool.release();
  ASSERT_TRUE(ends([raw] { delete raw; })) << "the pool does not shut down";
}

TEST(WorkerPool, TheCommandTableAnswersACommandWithoutAThread) {
  FlakyStarter flaky;
  auto ch = std::make_unique<Channel>(db::DbState::Options{}, flaky.starter());
  *flaky.failing = true;
  for (const auto& [command, args] : std::vector<std::pair<std::string, json>>{
           {"db_open", {{"file", "system"}}},
           {"db_select", {{"file", "system"}, {"query", "SELECT 1"}, {"values", json::array()}}}}) {
    Outcome o = ch->call(command, args);
    EXPECT_FALSE(o.ok) << command;
    EXPECT_EQ(o.error, kRefused) << command;
  }
  // The commands that run on the receiving thread still answer, and so does
  // the database once threads can be started again.
  EXPECT_EQ(ch->call("database_file_name", json::object()).value, "vahro.db");
  *flaky.failing = false;
  ch->open("system");
  EXPECT_EQ(ch->select("system", "SELECT 1 AS one"), json::parse(R"([{"one":1}])"));
  Channel* raw = ch.release();
  ASSERT_TRUE(ends([raw] { delete raw; })) << "the command table does not shut down";
}

}  // namespace
}  // namespace nivakha::test
