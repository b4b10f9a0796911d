#pragma once
// Opacity and input switches for a whole UI subtree (a panel fading in, the boost button's
// dimmed look). Groups nest: alphas multiply, and any group that says no wins.
#include "platform/core/Component.h"

namespace rb {

class CanvasGroup : public Component {
 public:
  CanvasGroup() { AddKind(ComponentKind::CanvasGroup); }
  /// 0..1, multiplies the colour alpha of every graphic on this object and below.
  float alpha = 1.0f;
  /// False: every Selectable below ignores input and shows its disabled look.
  bool interactable = true;
  /// False: graphics below are not hit by pointers (presses fall through to what lies under).
  bool blocksRaycasts = true;
};
template <>
inline constexpr uint32_t kComponentKind<CanvasGroup> = ComponentKind::CanvasGroup;

}  // namespace rb
