#pragma once
// Brings the analytics service up: checks (and lets it repair) its dependencies when it starts
// and, if they are all there, obtains its default app instance. The game sends no events.
#include "platform/core/Engine.h"
#include "platform/services/Analytics.h"

namespace rb {

class DrovantiAnalyticsManager : public Behaviour {
 public:
  static inline Ref<DrovantiAnalyticsManager> instance;

  /// The service started; none means the device's own (Analytics::Shared()).
  Analytics* service = nullptr;

  void OnCreate() override;
  void OnStart() override;

  /// Runs when the check completes, on the service's thread: touches no game state.
  static void OnDependencies(Analytics& service, DependencyStatus status);
};

}  // namespace rb
