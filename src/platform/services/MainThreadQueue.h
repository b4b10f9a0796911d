#pragma once
// Work handed to the main thread from anywhere: platform services post their callbacks here
// and the engine runs them once per frame, so game code never runs concurrently with itself.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace rb {

class MainThreadQueue {
 public:
  /// Queues `fn` to run at the next Drain. Callable from any thread; an empty function is ignored.
  void Post(std::function<void()> fn);
  /// Runs, in posting order, everything queued before this call; work posted while draining
  /// waits for the next Drain, so a callback that posts again cannot stall the frame. An
  /// exception from one callback is logged and the rest still run. Main thread only.
  /// Returns how many callbacks ran.
  size_t Drain();
  /// Callbacks waiting for the next Drain.
  size_t Pending() const;
  /// Drops everything queued without running it (used when the host shuts down).
  void Clear();

  /// The process-wide queue that the engine drains.
  static MainThreadQueue& Shared();

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace rb
