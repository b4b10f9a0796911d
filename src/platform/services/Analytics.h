#pragma once
// The desktop stand-in for the analytics service: an asynchronous dependency check that
// completes on a worker thread, and a default app instance. It collects and sends nothing.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rb {

/// The check's answer; only Available (0) lets the service start.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

/// The status's name as the game logs it ("UnavailableUpdateRequired").
std::string_view DependencyStatusName(DependencyStatus status);

/// The service's default app instance; lives for the whole process.
class AnalyticsApp {
 public:
  const std::string& Name() const { return name_; }

 private:
  friend class Analytics;
  std::string name_ = "default";
};

class Analytics {
 public:
  using Continuation = std::function<void(DependencyStatus status)>;

  Analytics() = default;
  /// Joins any check still running.
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  /// Starts a check on a worker thread; `continuation` runs on that thread when it completes,
  /// so it must touch no game state. An exception from it is logged. Callable from any thread.
  /// Throws when the check cannot start (no thread, or the start-failure hook).
  void CheckDependencies(Continuation continuation);
  /// The default app instance; thread-safe, the same object every time.
  AnalyticsApp& DefaultInstance();
  /// Whether DefaultInstance has been asked for in this process (or since ResetForTest).
  bool DefaultInstanceObtained() const { return defaultObtained_; }

  /// What the next checks report (default Available) and how long they take (default 20 ms).
  void SetSimulatedStatus(DependencyStatus status) { simulatedStatus_ = status; }
  void SetSimulatedDelay(std::chrono::milliseconds delay) { delayMs_ = delay.count(); }
  /// Test hook: with a message set, CheckDependencies throws std::runtime_error(message) as a
  /// service that cannot start its check would; empty (the default) starts normally.
  void SetSimulatedStartFailure(std::string message) {
    std::lock_guard lock(mutex_);
    startFailure_ = std::move(message);
  }
  /// Waits for every check started so far. The host calls this before exit, while the log is
  /// still alive.
  void Shutdown();
  /// Joins the checks and forgets that the default instance was obtained.
  void ResetForTest();

  /// The process-wide service.
  static Analytics& Shared();

 private:
  std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::string startFailure_;
  std::atomic<DependencyStatus> simulatedStatus_{DependencyStatus::Available};
  std::atomic<long long> delayMs_{20};
  std::atomic<bool> defaultObtained_{false};
  AnalyticsApp app_;
};

}  // namespace rb
