#pragma once
// The splash scene's routine: counts the app start, preloads the first rewarded ad, switches
// on the notification scheduler and the review prompt, and loads the play scene 2.6 s in.
#include "platform/core/Engine.h"

namespace rb {

class OpenAdOrLoadScene : public Behaviour {
 public:
  Ref<GameObject> noti;    ///< inactive until step 6
  Ref<GameObject> review;  ///< inactive until step 8

  void OnStart() override;

 private:
  Routine Begin();
  Routine Sequence();
};

/// For a button: loads the active scene afresh.
class LoadNextScene : public Behaviour {
 public:
  void NextScene();
};

}  // namespace rb
