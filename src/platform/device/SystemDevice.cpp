/*
 * Answers the Device questions from Linux, reading afresh on each call and caching nothing. Memory
 * comes from /proc/meminfo, with sysinfo() as the fallback for the total only; reachability comes
 * from the interface list. The overrides are atomics consulted on each call, so a change takes
 * effect at the next question. Parsing and the reachability rule are static functions of their
 * input, apart from the code that reads the machine.
 */
#include "platform/device/SystemDevice.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/core/Log.h"

namespace rb {
namespace {

constexpr int64_t kBytesPerMB = int64_t{1} << 20;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "  16318260 kB" -> bytes; -1 for anything else, including values that would overflow.
int64_t ParseKilobytes(std::string_view value) {
  value = Trim(value);
  int64_t kb = -1;
  // from_chars skips no leading blanks, hence the Trim above. It leaves `end` just past the
  // digits, so for "16318260 kB" the rest is " kB", and a number too large for int64_t sets `ec`.
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), kb);
  if (ec != std::errc() || kb < 0) return -1;
  if (Trim(std::string_view(end, value.data() + value.size() - end)) != "kB") return -1;
  if (kb > std::numeric_limits<int64_t>::max() / 1024) return -1;
  return kb * 1024;
}

MemInfo ReadMemInfo() {
  std::ifstream file("/proc/meminfo");
  if (!file) return {};
  // Read to end of stream, because files under /proc report a size of 0. The extra parentheses
  // keep this from being parsed as a function declaration.
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return SystemDevice::ParseMemInfo(text);
}

}  // namespace

MemInfo SystemDevice::ParseMemInfo(std::string_view text) {
  MemInfo info;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without a newline is still parsed: `line` took all that was left, and the empty
    // `text` ends the loop.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view key = line.substr(0, colon);
    if (key == "MemTotal") info.totalBytes = ParseKilobytes(line.substr(colon + 1));
    else if (key == "MemAvailable") info.availableBytes = ParseKilobytes(line.substr(colon + 1));
  }
  return info;
}

int64_t SystemDevice::TotalMemoryMB() {
  if (int64_t mb = memoryOverrideMB_; mb > 0) return mb;
  MemInfo info = ReadMemInfo();
  // Rounds down: 16318260 kB is 16709898240 bytes, which gives 15935 MB.
  if (info.totalBytes > 0) return info.totalBytes / kBytesPerMB;
  struct sysinfo si {};
  if (::sysinfo(&si) == 0 && si.totalram > 0) {
    // totalram counts blocks of mem_unit bytes; a unit of 0 is taken as 1 byte.
    return int64_t(si.totalram) * int64_t(si.mem_unit ? si.mem_unit : 1) / kBytesPerMB;
  }
  Log::Error("total memory could not be read from /proc/meminfo or sysinfo()");
  return 0;
}

int64_t SystemDevice::AvailableMemoryBytes() {
  int64_t available = ReadMemInfo().availableBytes;
  // Turns the parser's -1 into the 0 that Device promises for unreadable, before the cap, so an
  // override never invents an available figure.
  if (available < 0) return 0;
  // A pretend 1 GB phone cannot have the desktop's 20 GB free.
  if (int64_t mb = memoryOverrideMB_; mb > 0) available = std::min(available, mb * kBytesPerMB);
  return available;
}

NetworkReachability SystemDevice::Reachability() {
  if (offline_) return NetworkReachability::NotReachable;
  return ReachabilityFrom(ReadNetworkInterfaces());
}

void SystemDevice::SetTotalMemoryOverrideMB(int64_t mb) {
  // Large enough that MB -> bytes cannot overflow anywhere downstream.
  constexpr int64_t kMaxMB = int64_t{1} << 40;
  // At the cap, 2^40 MB times 2^20 bytes is 2^60, which fits int64_t.
  if (mb > kMaxMB) {
    Log::Error("memory override of {} MB is out of range; using {} MB", mb, kMaxMB);
    mb = kMaxMB;
  }
  // 0 stands for no override; both readers test for a value above 0.
  memoryOverrideMB_ = mb > 0 ? mb : 0;
}

void SystemDevice::SetOffline(bool offline) { offline_ = offline; }

// One interface must meet all the conditions by itself: an address on one that is down and a
// running one without an address do not add up.
NetworkReachability SystemDevice::ReachabilityFrom(const std::vector<NetworkInterfaceInfo>& interfaces) {
  for (const auto& i : interfaces)
    if (!i.loopback && i.up && i.running && i.hasIpAddress) return NetworkReachability::ReachableViaLocalAreaNetwork;
  return NetworkReachability::NotReachable;
}

std::vector<NetworkInterfaceInfo> SystemDevice::ReadNetworkInterfaces() {
  std::vector<NetworkInterfaceInfo> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) {
    Log::Error("network interfaces could not be listed (getifaddrs failed); treating the network as not reachable");
    return out;
  }
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_name == nullptr) continue;
    // An interface with an IPv4 and an IPv6 address arrives as two records; the second finds the
    // element made by the first and merges into it.
    auto it = std::find_if(out.begin(), out.end(), [&](const NetworkInterfaceInfo& i) { return i.name == a->ifa_name; });
    if (it == out.end()) {
      out.push_back({});
      it = std::prev(out.end());
      it->name = a->ifa_name;
    }
    it->up = it->up || (a->ifa_flags & IFF_UP) != 0;
    it->running = it->running || (a->ifa_flags & IFF_RUNNING) != 0;
    it->loopback = it->loopback || (a->ifa_flags & IFF_LOOPBACK) != 0;
    // ifa_addr may be null, and link-layer records carry no IP address, so neither sets the flag.
    if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6)) it->hasIpAddress = true;
  }
  ::freeifaddrs(list);
  return out;
}

}  // namespace rb
