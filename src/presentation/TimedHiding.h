#pragma once
// Behaviours that switch their own object off after a while, and the portrait/landscape pair
// of a control with the play scene's registry of such pairs.
#include "platform/core/Engine.h"

namespace rb {

/// Deactivates its object once more than `time` real seconds passed since it was enabled.
class TurnOff : public Behaviour {
 public:
  float time = 1;
  void OnEnable() override { currentTime = 0; }
  void OnUpdate() override;

 private:
  float currentTime = 0;
};

/// Deactivates (does not destroy) its object `delay` seconds after it first starts; disabling
/// it or its object cancels the wait.
class DestroyAfterSomeTime : public Behaviour {
 public:
  float delay = 5;
  bool useRealTime = false;
  void OnStart() override;
  void OnDisable() override { StopAllRoutines(); }

 private:
  Routine HideLater();
};

/// The two versions of a control; the current orientation picks one.
struct CustomObjectPair {
  Ref<GameObject> landScapeVersion;
  Ref<GameObject> portraitVersion;
  bool isActive() const;
  GameObject* current() const;
  void Show(bool state) const;
};

class UIManager : public Behaviour {
 public:
  static inline Ref<UIManager> instance;
  CustomObjectPair boostBtnObj;
  void OnCreate() override;
};

}  // namespace rb
