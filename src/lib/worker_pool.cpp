#include "lib/worker_pool.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace nivakha {

namespace {

void start_detached(std::function<void()> body) { std::thread(std::move(body)).detach(); }

}  // namespace

WorkerPool::WorkerPool(unsigned max_threads, ThreadStarter start_thread)
    : max_threads_(max_threads == 0 ? 1 : max_threads),
      start_thread_(start_thread ? std::move(start_thread) : ThreadStarter(start_detached)) {}

WorkerPool::~WorkerPool() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  cv_.notify_all();
  done_cv_.wait(lock, [this] { return threads_ == 0; });
}

void WorkerPool::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
  if (idle_ > 0 || threads_ >= max_threads_) {
    cv_.notify_one();
    return;
  }
  ++threads_;
  try {
    start_thread_([this] { work(); });
  } catch (const std::exception& e) {
    // The lock is still held: the task at the back is this one. Without its
    // thread it would wait in the queue with nobody to run it, and
    // wait_idle and the destructor would wait for it for ever.
    --threads_;
    queue_.pop_back();
    done_cv_.notify_all();
    throw std::runtime_error(std::string("could not start a thread for the command: ") + e.what());
  }
}

void WorkerPool::wait_idle() {
  std::unique_lock lock(mutex_);
  done_cv_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void WorkerPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_) break;
      ++idle_;
      bool woken = cv_.wait_for(lock, std::chrono::seconds(60), [this] { return !queue_.empty() || stopping_; });
      --idle_;
      if (!woken) break;  // idle for a minute: let the thread go
      continue;
    }
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    try {
      task();
    } catch (...) {
      // A task reports its own failures; nothing may escape a worker.
    }
    task = nullptr;
    lock.lock();
    --running_;
    if (queue_.empty() && running_ == 0) done_cv_.notify_all();
  }
  --threads_;
  done_cv_.notify_all();
}

}  // namespace nivakha
