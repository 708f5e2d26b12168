// Threads for the commands that run off the thread receiving commands. The
// pool grows when every worker is busy (a statement may wait for a lock or a
// connection for many seconds) and shrinks again when workers sit idle.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace nivakha {

class WorkerPool {
 public:
  // Starts a thread that runs `body`, or throws when the system cannot start
  // one (std::thread throws std::system_error). The default starts a
  // detached std::thread; tests pass one that fails.
  using ThreadStarter = std::function<void(std::function<void()> body)>;

  explicit WorkerPool(unsigned max_threads = 64, ThreadStarter start_thread = {});
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Waits for every queued task to finish.
  ~WorkerPool();

  // Queues the task, starting a worker for it when none is free. When that
  // worker cannot be started the task is dropped unrun, nothing of it stays
  // counted, and post throws std::runtime_error with a text for the client.
  void post(std::function<void()> task);
  // Blocks until the queue is empty and no task is running.
  void wait_idle();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable cv_;       // workers wait here for tasks
  std::condition_variable done_cv_;  // wait_idle and the destructor wait here
  std::deque<std::function<void()>> queue_;
  unsigned max_threads_;
  ThreadStarter start_thread_;
  unsigned threads_ = 0;
  unsigned idle_ = 0;
  unsigned running_ = 0;
  bool stopping_ = false;
};

}  // namespace nivakha
