/*
 * Compares the store's unsaved count with the notice each frame, switching it only on change.
 */
#include "presentation/UnsavedNotice.h"

#include "common/Prefs.h"

namespace rb {

void UnsavedNotice::OnUpdate() {
  GameObject* shown = notice.Get();
  const bool failing = Prefs().UnsavedCount() > 0;
  if (shown && shown->activeSelf() != failing) shown->SetActive(failing);
}

}  // namespace rb
