/*
 * Runs simulated dependency checks on worker threads and hands each answer to the caller's
 * continuation. CheckDependencies keeps one thread per check in workers_, where finished threads
 * stay until Shutdown joins them. mutex_ guards workers_ and the start-failure text, while the
 * other settings are atomics.
 */
#include "platform/services/Analytics.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/core/Log.h"

namespace rb {

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

Analytics::~Analytics() { Shutdown(); }

void Analytics::CheckDependencies(Continuation continuation) {
  // Status and delay are read at the call and captured by value, so a setter called later changes
  // the next check, not one already sleeping.
  DependencyStatus status = simulatedStatus_;
  auto delay = std::chrono::milliseconds(delayMs_.load());
  std::lock_guard lock(mutex_);
  if (!startFailure_.empty()) throw std::runtime_error(startFailure_);
  workers_.emplace_back([status, delay, continuation = std::move(continuation)] {
    std::this_thread::sleep_for(delay);
    if (!continuation) return;
    // An exception leaving a thread ends the process; the game runs on without analytics.
    try {
      continuation(status);
    } catch (const std::exception& e) {
      Log::Error("analytics continuation threw: {}", e.what());
    } catch (...) {
      Log::Error("analytics continuation threw a non-standard exception");
    }
  });
}

AnalyticsApp& Analytics::DefaultInstance() {
  defaultObtained_ = true;
  return app_;
}

void Analytics::Shutdown() {
  // Joined outside the lock, and again until none are left: a continuation may start a check.
  for (;;) {
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(mutex_);
      // Say check A's continuation starts check B: B is in workers_ before A's thread ends, so
      // after joining A the next pass takes B, and a later pass finds nothing and returns.
      workers.swap(workers_);
    }
    if (workers.empty()) return;
    for (auto& t : workers)
      if (t.joinable()) t.join();
  }
}

void Analytics::ResetForTest() {
  // Joining comes first, since a running continuation could call DefaultInstance and set the flag
  // again after it was cleared.
  Shutdown();
  defaultObtained_ = false;
  std::lock_guard lock(mutex_);
  startFailure_.clear();
}

Analytics& Analytics::Shared() {
  static Analytics service;
  return service;
}

}  // namespace rb
