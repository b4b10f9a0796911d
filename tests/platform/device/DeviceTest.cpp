// The device layer: the reachability rule, /proc/meminfo parsing, the command-line overrides,
// orientation changes and opening pages.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/device/Device.h"
#include "platform/device/FakeDevice.h"
#include "platform/device/SystemDevice.h"
#include "platform/services/LogCapture.h"

namespace rb {
namespace {

using testsupport::LogCapture;
using Net = NetworkReachability;

// The flags are bare booleans at the call sites; their order is up, running, loopback, has an
// address.
NetworkInterfaceInfo Iface(std::string name, bool up, bool running, bool loopback, bool hasIp) {
  return {std::move(name), up, running, loopback, hasIp};
}

struct ReachabilityCase {
  const char* name;
  std::vector<NetworkInterfaceInfo> interfaces;
  Net expected;
};

TEST(DeviceReachability, DecisionRuleOverInterfaceLists) {
  // Meets every condition except that it is loopback, so it must never count as a connection,
  // alone or beside a dead eth0.
  const NetworkInterfaceInfo lo = Iface("lo", true, true, true, true);
  // One interface has to be up, running, not loopback and have an address, all at once. The
  // failing eth0 cases break that in different places, and one good interface is enough whatever
  // the others are.
  const std::vector<ReachabilityCase> cases = {
      {"no interfaces", {}, Net::NotReachable},
      {"only loopback", {lo}, Net::NotReachable},
      {"eth0 up with address", {lo, Iface("eth0", true, true, false, true)}, Net::ReachableViaLocalAreaNetwork},
      {"eth0 down", {lo, Iface("eth0", false, false, false, true)}, Net::NotReachable},
      {"eth0 up, no carrier", {lo, Iface("eth0", true, false, false, true)}, Net::NotReachable},
      {"eth0 up with no address", {lo, Iface("eth0", true, true, false, false)}, Net::NotReachable},
      {"one good among bad", {Iface("eth0", false, false, false, true), Iface("wlan0", true, true, false, true)},
       Net::ReachableViaLocalAreaNetwork},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemDevice::ReachabilityFrom(c.interfaces), c.expected) << c.name;
}

TEST(DeviceReachability, OfflineOverrideWinsOverTheMachine) {
  SystemDevice device;
  device.SetOffline(true);
  // The machine's real state is unknown to the test, so only the forced result can be checked.
  EXPECT_EQ(device.Reachability(), Net::NotReachable);
}

// A value of -1 means that it could not be read. The two are independent: one may be known while
// the other is not.
struct MemInfoCase {
  const char* name;
  const char* text;
  int64_t totalBytes;
  int64_t availableBytes;
};

TEST(DeviceMemInfo, ParsesTotalAndAvailable) {
  // Values are given in kB and returned in bytes, so 2048 kB gives 2097152. A line counts only if
  // its key matches exactly, its number is whole and not negative, and its unit is there. The
  // largest 64-bit number is refused because multiplying it by 1024 would overflow.
  const std::vector<MemInfoCase> cases = {
      {"typical",
       "MemTotal:       16318260 kB\nMemFree:         1234567 kB\nMemAvailable:    8000000 kB\nBuffers:  12 kB\n",
       16318260LL * 1024, 8000000LL * 1024},
      {"old kernel without MemAvailable", "MemTotal: 2048 kB\nMemFree: 100 kB\n", 2048LL * 1024, -1},
      {"empty text", "", -1, -1},
      {"no trailing newline, CRLF", "MemAvailable: 10 kB\r\nMemTotal: 20 kB", 20 * 1024, 10 * 1024},
      {"look-alike keys are not taken", "MemTotalX: 5 kB\nSwapTotal: 7 kB\n", -1, -1},
      {"garbage number", "MemTotal: lots kB\nMemAvailable: 12x kB\n", -1, -1},
      {"missing unit", "MemTotal: 2048\n", -1, -1},
      {"negative", "MemTotal: -5 kB\n", -1, -1},
      {"would overflow bytes", "MemTotal: 9223372036854775807 kB\n", -1, -1},
  };
  for (const auto& c : cases) {
    MemInfo info = SystemDevice::ParseMemInfo(c.text);
    EXPECT_EQ(info.totalBytes, c.totalBytes) << c.name;
    EXPECT_EQ(info.availableBytes, c.availableBytes) << c.name;
  }
}

TEST(DeviceMemoryOverride, PosesAsASmallerDeviceAndCanBeRemoved) {
  SystemDevice device;
  // Read before the override is set, as the value that removing it has to bring back.
  const int64_t real = device.TotalMemoryMB();
  ASSERT_GT(real, 0) << "this machine's memory should be readable";

  device.SetTotalMemoryOverrideMB(1099);
  EXPECT_EQ(device.TotalMemoryMB(), 1099);
  // Shifting by 20 turns MB into bytes, so the limit is 1152385024.
  EXPECT_LE(device.AvailableMemoryBytes(), 1099LL << 20) << "free memory cannot exceed the pretend total";

  // Zero removes the override; it does not pose as a device without memory.
  device.SetTotalMemoryOverrideMB(0);
  EXPECT_EQ(device.TotalMemoryMB(), real);
  EXPECT_GT(device.AvailableMemoryBytes(), 0);
}

TEST(DeviceOrientation, HandlerRunsOnlyOnARealChange) {
  FakeDevice device;
  EXPECT_EQ(device.GetOrientation(), ScreenOrientation::LandscapeLeft);
  std::vector<ScreenOrientation> seen;
  device.SetOrientationChangedHandler([&](ScreenOrientation o) { seen.push_back(o); });

  // Four calls but two changes: this one repeats the starting orientation, and the second Portrait
  // repeats the first.
  device.SetOrientation(ScreenOrientation::LandscapeLeft);
  device.SetOrientation(ScreenOrientation::Portrait);
  device.SetOrientation(ScreenOrientation::Portrait);
  device.SetOrientation(ScreenOrientation::LandscapeLeft);

  EXPECT_EQ(seen, (std::vector{ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft}));
  EXPECT_EQ(device.GetOrientation(), ScreenOrientation::LandscapeLeft);
}

TEST(DeviceOpenURL, ForwardsPagesAndRefusesAnythingElse) {
  // Created before any page is opened, so it catches the errors counted at the end.
  LogCapture log;
  FakeDevice device;
  std::vector<std::string> opened;
  // Stands in for the system; returning true reports that the page was opened.
  device.SetOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });

  struct Case {
    std::string url;
    bool accepted;
  };
  // Accepted are http, https and market addresses with something after the scheme. Other schemes,
  // a missing scheme, and a space or line break anywhere are refused.
  const std::vector<Case> cases = {
      {"https://example.org/game", true},
      {"http://example.org/publisher?page=2", true},
      {"market://details?id=org.example.game", true},
      {"", false},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"example.org/no-scheme", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--flag", false},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the size below tells whether this address alone reached the
    // handler.
    opened.clear();
    EXPECT_EQ(device.OpenURL(c.url), c.accepted) << c.url;
    EXPECT_EQ(opened.size(), c.accepted ? 1u : 0u) << c.url;
  }
  // The last accepted address; the seven refused after it did not replace it.
  EXPECT_EQ(device.LastOpenedURL(), "market://details?id=org.example.game");
  // One error for each of the seven refused addresses, and none for the three accepted.
  EXPECT_EQ(log.Count(LogLevel::Error), 7);

  // The system could not open an accepted page: the caller hears of it.
  device.SetOpenURLHandler([](const std::string&) { return false; });
  EXPECT_FALSE(device.OpenURL("https://example.org/game"));
}

TEST(DeviceQuit, RequestIsSeenFromAnotherThread) {
  FakeDevice device;
  EXPECT_FALSE(device.QuitRequested());
  // Joining before the check orders the other thread's write ahead of the read, so the result does
  // not depend on timing.
  std::thread([&] { device.Quit(); }).join();
  EXPECT_TRUE(device.QuitRequested());
}

TEST(DeviceCurrent, SwapsInATestDeviceAndRestoresTheSystemOne) {
  // Kept to show at the end that the very same device comes back, not merely one like it.
  Device& system = CurrentDevice();
  FakeDevice fake;
  fake.SetTotalMemoryMB(777);
  SetCurrentDevice(&fake);
  EXPECT_EQ(&CurrentDevice(), &fake);
  EXPECT_EQ(CurrentDevice().TotalMemoryMB(), 777);
  // Null brings back the system device. It has to happen before fake goes out of scope, because
  // the current device is the object itself, as the address check above shows.
  SetCurrentDevice(nullptr);
  EXPECT_EQ(&CurrentDevice(), &system);
}

}  // namespace
}  // namespace rb
