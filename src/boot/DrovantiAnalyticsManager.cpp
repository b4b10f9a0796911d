/*
 * Keeps one registered manager and, on start, asks the analytics service to check its
 * dependencies. The answer arrives later in OnDependencies, which obtains the default instance or
 * logs the status.
 */
#include "boot/DrovantiAnalyticsManager.h"

#include <exception>

#include "platform/core/Log.h"

namespace rb {

void DrovantiAnalyticsManager::OnCreate() {
  // A newcomer replaces nothing: it removes the registered one and stays unregistered.
  if (DrovantiAnalyticsManager* earlier = instance.Get(); earlier && earlier != this) {
    Engine::Get().Destroy(earlier);
    return;
  }
  instance = this;
}

void DrovantiAnalyticsManager::OnStart() {
  Analytics* s = service ? service : &Analytics::Shared();
  try {
    // Captures the service and not this manager, so the callback does not need the manager to be
    // alive, only the service.
    s->CheckDependencies([s](DependencyStatus status) { OnDependencies(*s, status); });
  } catch (const std::exception& e) {
    Log::Info(std::string_view(e.what()));
  } catch (...) {
    Log::Info("analytics check could not start");
  }
}

void DrovantiAnalyticsManager::OnDependencies(Analytics& service, DependencyStatus status) {
  if (status == DependencyStatus::Available) {
    service.DefaultInstance();
    return;
  }
  Log::Error("Could not resolve all Drovanti dependencies: {}", DependencyStatusName(status));
}

}  // namespace rb
