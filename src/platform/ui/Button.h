#pragma once
// A push button: a press and a release over it with the same pointer is one click.
#include "platform/ui/Selectable.h"

namespace rb {

class Button : public Selectable {
 public:
  Button() { pressedScale = 0.95f; }

  /// Fired once per click, in the late-work phase of the frame the pointer came up.
  UiEvent onClick;

 protected:
  void OnClick(const PointerEvent&) override { onClick.Invoke(); }
};

}  // namespace rb
