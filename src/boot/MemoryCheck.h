#pragma once
// The free-memory query that gates the ads SDK start-up, and a behaviour that logs it.
#include <cstdint>

#include "platform/core/Engine.h"

namespace rb {

class MemoryCheck : public Behaviour {
 public:
  /// The last available-memory figure read, in bytes.
  static inline int64_t availableRam = 0;

  /// True when at least `value` MB are free, or when the figure is not available (0 or less).
  static bool CheckForRam(float value);

  void OnStart() override;

 private:
  friend struct MemoryCheckTestAccess;
  static float GetFreeRam();
};

}  // namespace rb
