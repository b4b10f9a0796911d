#pragma once
// The UI input object. Hiding its object blocks every pointer and keystroke from the widgets
// (the game does that around an orientation change).
#include "platform/core/Component.h"

namespace rb {

class EventSystem : public Component {
 public:
  EventSystem();
  ~EventSystem() override;

  /// The first EventSystem that is enabled on a shown object, or none.
  static EventSystem* current();
  /// The rule: with no EventSystem at all, UI input is allowed (tests and tools need none);
  /// once at least one exists, input is allowed only while one of them is enabled and shown.
  static bool InputAllowed();
};

}  // namespace rb
