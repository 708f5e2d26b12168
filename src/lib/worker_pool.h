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
  explicit WorkerPool(unsigned max_threads = 64);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Waits for every queued task to finish.
  ~WorkerPool();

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
  unsigned threads_ = 0;
  unsigned idle_ = 0;
  unsigned running_ = 0;
  bool stopping_ = false;
};

}  // namespace nivakha
