// The device rating from total memory, the rendering quality it sets, and the free-memory query.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "boot/MemoryCheck.h"
#include "platform/device/FakeDevice.h"
#include "platform/services/LogCapture.h"
#include "support/GameRun.h"

namespace rb {
namespace {

// Each test puts a chosen device behind the game and checks what the code makes of its memory
// figures. Loading scene 0 turns total memory into a caliber and a quality level, which split at
// different points: 3200 MB and 3201 MB are both high devices, but with quality 1 and 2. The free
// figure is tested through direct calls to CheckForRam and through the boot, where a failing query
// must not stop the game. The current device is global state, so it is set before the code that
// queries it runs.
TEST(DeviceCaliber, RatedFromTotalMemoryWhenTheBootSceneIsBuilt) {
  struct Case {
    int64_t totalMB;
    DeviceCaliber caliber;
    int quality;
  };
  const std::vector<Case> cases = {
      {0, DeviceCaliber::lowDevice, 0},      {512, DeviceCaliber::lowDevice, 0},
      {1099, DeviceCaliber::lowDevice, 0},   {1100, DeviceCaliber::midDevice, 1},
      {2199, DeviceCaliber::midDevice, 1},   {2200, DeviceCaliber::highDevice, 1},
      {3200, DeviceCaliber::highDevice, 1},  {3201, DeviceCaliber::highDevice, 2},
      {16384, DeviceCaliber::highDevice, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.totalMB) + " MB");
    test::GameRun run(false);
    run.device.SetTotalMemoryMB(c.totalMB);
    // The starting level differs from the expected one (2 before an expected 0 or 1, 0 before an
    // expected 2), so the check below passes only if the boot sets it.
    run.engine().SetQualityLevel(c.quality == 2 ? 0 : 2);  // whatever the last run left
    // Until an ads manager rates the device, it counts as a high one.
    EXPECT_EQ(AdsManager::deviceCaliber, DeviceCaliber::highDevice);
    run.engine().LoadSceneNow(0);
    EXPECT_EQ(AdsManager::deviceCaliber, c.caliber);
    EXPECT_EQ(run.engine().qualityLevel(), c.quality);
    // Set once per run: the rest of the run keeps it.
    run.device.SetTotalMemoryMB(c.totalMB < 1100 ? 8192 : 512);
    // The run goes on to GamePlay with memory from another band, so a second rating would show:
    // the 512 MB case now reads 8192 and would turn high.
    run.Run(3.5);
    ASSERT_EQ(run.SceneName(), "GamePlay");
    EXPECT_EQ(AdsManager::deviceCaliber, c.caliber);
  }
}

// A device whose available-memory query fails.
class BrokenMemoryDevice : public FakeDevice {
 public:
  int64_t AvailableMemoryBytes() override { throw std::runtime_error("no activity manager"); }
};

TEST(MemoryCheck, CheckForRamAgainstTheFreeFigure) {
  struct Case {
    const char* name;
    int64_t freeBytes;
    float neededMB;
    bool enough;
  };
  // The figure is compared without rounding: 1024 bytes short of 50 MB fails, exactly 50 MB
  // passes. Zero and below count as no usable figure and pass.
  const std::vector<Case> cases = {
      {"30 of 50", int64_t{30} << 20, 50, false},
      {"just under", (int64_t{50} << 20) - 1024, 50, false},
      {"exactly 50", int64_t{50} << 20, 50, true},
      {"plenty", int64_t{6} << 30, 50, true},
      {"figure unknown", 0, 50, true},
      {"negative figure", -1, 50, true},
      {"nothing needed", int64_t{1} << 20, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDevice device;
    device.SetAvailableMemoryBytes(c.freeBytes);
    SetCurrentDevice(&device);
    EXPECT_EQ(MemoryCheck::CheckForRam(c.neededMB), c.enough);
    EXPECT_EQ(MemoryCheck::availableRam, c.freeBytes);  // the last figure read, in bytes
    // The device is a local of this loop pass, so the pointer is cleared before it goes away.
    SetCurrentDevice(nullptr);
  }
}

TEST(MemoryCheck, LogsTheAvailableFigureWhenTheBootSceneStarts) {
  struct Case {
    int64_t freeBytes;
    const char* line;
  };
  // Bytes are shown as units of 2^20 with two decimals: 100 MB plus 2^19 bytes, half a megabyte,
  // reads 100.50.
  for (const Case& c : std::vector<Case>{{int64_t{1536} << 20, "Available RAM: 1536.00 MB"},
                                         {(int64_t{100} << 20) + (int64_t{1} << 19), "Available RAM: 100.50 MB"},
                                         {0, "Available RAM: 0.00 MB"}}) {
    SCOPED_TRACE(c.line);
    testsupport::LogCapture log;
    test::GameRun run(false);
    run.device.SetAvailableMemoryBytes(c.freeBytes);
    run.engine().LoadSceneNow(0);
    run.host.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Normal, c.line));
  }
}

TEST(MemoryCheck, AFailingQueryIsLoggedAndCountsAsEnoughMemory) {
  testsupport::LogCapture log;
  BrokenMemoryDevice device;
  SetCurrentDevice(&device);
  EXPECT_TRUE(MemoryCheck::CheckForRam(50));
  EXPECT_TRUE(log.Contains(LogLevel::Normal, "Exception: no activity manager"));
  SetCurrentDevice(nullptr);
}

TEST(MemoryCheck, AFailingQueryDoesNotStopTheBoot) {
  testsupport::LogCapture log;
  // Declared before the run, so it outlives the run and the pointer set below stays valid during
  // teardown.
  BrokenMemoryDevice device;
  test::GameRun run(false);
  SetCurrentDevice(&device);
  run.engine().LoadSceneNow(0);
  run.Run(3.5);
  EXPECT_EQ(run.SceneName(), "GamePlay");
  EXPECT_TRUE(log.Contains(LogLevel::Normal, "Available RAM: 0.00 MB"));
  EXPECT_TRUE(log.Contains(LogLevel::Normal, "Ads initialized"));  // an unknown figure is enough
}

}  // namespace
}  // namespace rb
