#pragma once
// The device that this program runs on, read from Linux: /proc/meminfo, sysinfo() and the
// network interface list. Command-line overrides let a desktop run pose as a smaller or
// offline phone.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Device.h"

namespace rb {

/// One network interface as the reachability rule needs it (getifaddrs lists an interface once
/// per address; ReadNetworkInterfaces merges them by name).
struct NetworkInterfaceInfo {
  std::string name;
  bool up = false;        ///< IFF_UP
  bool running = false;   ///< IFF_RUNNING
  bool loopback = false;  ///< IFF_LOOPBACK
  bool hasIpAddress = false;  ///< carries at least one IPv4 or IPv6 address
};

/// The two figures of /proc/meminfo the device needs, in bytes; -1 when absent or unreadable.
struct MemInfo {
  int64_t totalBytes = -1;
  int64_t availableBytes = -1;
};

class SystemDevice : public Device {
 public:
  int64_t TotalMemoryMB() override;
  int64_t AvailableMemoryBytes() override;
  NetworkReachability Reachability() override;

  /// Poses as a device with `mb` MB in total (the --memory-mb option); the available figure is
  /// capped to it. 0 or less removes the override.
  void SetTotalMemoryOverrideMB(int64_t mb);
  /// Reports the network as not reachable whatever the machine has (the --offline option).
  void SetOffline(bool offline);

  /// The reachability rule: an interface other than loopback that is up and running with an IP
  /// address counts as the local network; a desktop has no carrier data network.
  static NetworkReachability ReachabilityFrom(const std::vector<NetworkInterfaceInfo>& interfaces);
  /// This machine's interfaces (empty when getifaddrs fails).
  static std::vector<NetworkInterfaceInfo> ReadNetworkInterfaces();
  /// Parses the text of /proc/meminfo (values in kB).
  static MemInfo ParseMemInfo(std::string_view text);

 private:
  std::atomic<int64_t> memoryOverrideMB_{0};
  std::atomic<bool> offline_{false};
};

}  // namespace rb
