/*
 * Hides objects after a delay and switches controls between their portrait and landscape versions.
 * The two timers differ in that TurnOff restarts with each enabling, while HideLater is started
 * from OnStart alone.
 */
#include "presentation/TimedHiding.h"

#include "match/OrientationManager.h"

namespace rb {

void TurnOff::OnUpdate() {
  currentTime += Time::unscaledDeltaTime();
  if (currentTime > time) gameObject()->SetActive(false);
}

void DestroyAfterSomeTime::OnStart() { StartRoutine(HideLater()); }

Routine DestroyAfterSomeTime::HideLater() {
  if (useRealTime) co_await Wait::RealSeconds(delay);
  else co_await Wait::GameSeconds(delay);
  gameObject()->SetActive(false);
}

bool CustomObjectPair::isActive() const {
  GameObject* c = current();
  return c && c->activeSelf();
}

GameObject* CustomObjectPair::current() const {
  return OrientationManager::isPortrait() ? portraitVersion.Get() : landScapeVersion.Get();
}

// Deactivates the version for the other orientation whatever `state` is, so both are never left
// showing. After a turn it must be called again to swap them.
void CustomObjectPair::Show(bool state) const {
  if (OrientationManager::isLandScape()) {
    if (landScapeVersion) landScapeVersion->SetActive(state);
    if (portraitVersion) portraitVersion->SetActive(false);
  } else {
    if (portraitVersion) portraitVersion->SetActive(state);
    if (landScapeVersion) landScapeVersion->SetActive(false);
  }
}

// A duplicate removes only this component, not its object.
void UIManager::OnCreate() {
  if (instance && instance.Get() != this) {
    Engine::Get().Destroy(this);
    return;
  }
  instance = this;
}

}  // namespace rb
