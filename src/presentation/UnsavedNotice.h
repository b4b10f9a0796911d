#pragma once
// The menu's one-line warning that progress is not reaching lasting storage.
#include "platform/core/Engine.h"

namespace rb {

/// Shows `notice` while the store holds values it could not save (a full disk, a save file
/// locked by another program) and hides it once they are saved, so a player is not surprised
/// by lost progress at the next start. Put it on an object that is active with the menu.
class UnsavedNotice : public Behaviour {
 public:
  Ref<GameObject> notice;
  void OnUpdate() override;
};

}  // namespace rb
