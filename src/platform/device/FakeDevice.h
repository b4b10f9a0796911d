/*
 * Serves stored figures through the Device interface, for code that asks CurrentDevice(). The
 * members are atomics, so a test can set a figure on one thread while another reads it.
 */
#pragma once
// A device whose every figure is set by the test.
#include <atomic>

#include "platform/device/Device.h"

namespace rb {

class FakeDevice : public Device {
 public:
  int64_t TotalMemoryMB() override { return totalMemoryMB; }
  int64_t AvailableMemoryBytes() override { return availableMemoryBytes; }
  NetworkReachability Reachability() override { return reachability; }

  void SetTotalMemoryMB(int64_t mb) { totalMemoryMB = mb; }
  void SetAvailableMemoryBytes(int64_t bytes) { availableMemoryBytes = bytes; }
  void SetReachability(NetworkReachability r) { reachability = r; }

 private:
  std::atomic<int64_t> totalMemoryMB{4096};
  // 1 GiB in bytes, whereas the total is in MB; neither setter checks one against the other.
  std::atomic<int64_t> availableMemoryBytes{int64_t{1024} << 20};
  std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
};

}  // namespace rb
