/*
 * Collects callbacks from any thread and runs them in batches on the thread that calls Drain.
 */
#include "platform/services/MainThreadQueue.h"

#include <exception>
#include <utility>

#include "platform/core/Log.h"

namespace rb {

void MainThreadQueue::Post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(fn));
}

size_t MainThreadQueue::Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // The swap empties queue_ in one step, so callbacks run without the lock and may call Post
    // without deadlocking.
    batch.swap(queue_);
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error("main-thread callback threw: {}", e.what());
    } catch (...) {
      Log::Error("main-thread callback threw a non-standard exception");
    }
  }
  // Callbacks that threw are counted too: three run with one throwing gives 3.
  return batch.size();
}

size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void MainThreadQueue::Clear() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
  }
  // Destroyed outside the lock: a captured object's destructor may post.
}

MainThreadQueue& MainThreadQueue::Shared() {
  static MainThreadQueue queue;
  return queue;
}

}  // namespace rb
