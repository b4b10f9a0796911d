/*
 * Reads the device's free memory, turns it into megabytes and compares it with a caller's minimum;
 * a read that throws counts as 0, which CheckForRam lets through.
 */
#include "boot/MemoryCheck.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace rb {

float MemoryCheck::GetFreeRam() {
  try {
    availableRam = CurrentDevice().AvailableMemoryBytes();
    // The factor is 1/1048576, so 536870912 bytes give 512.
    return float(double(availableRam) * 9.5367431640625e-07);
  } catch (const std::exception& e) {
    Log::Info("Exception: {}", e.what());
    return 0;
  } catch (...) {
    Log::Info("Exception: unknown");
    return 0;
  }
}

bool MemoryCheck::CheckForRam(float value) {
  if (value <= GetFreeRam()) return true;
  return GetFreeRam() <= 0;
}

void MemoryCheck::OnStart() { Log::Info("Available RAM: {:.2f} MB", GetFreeRam()); }

}  // namespace rb
