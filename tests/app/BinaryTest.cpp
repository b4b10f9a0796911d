// The game binary run as a person or a CI job runs it: no display, a dummy audio driver.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/SdlOffscreen.h"

extern char** environ;

namespace rb {
namespace {

// Runs the binary with `args`, without DISPLAY and WAYLAND_DISPLAY, with SDL_AUDIODRIVER=dummy;
// returns its exit code, or -1 when it had to be killed after `timeoutSeconds`.
int RunBinary(const std::vector<std::string>& args, int timeoutSeconds = 60) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("DISPLAY=", 0) == 0 || s.rfind("WAYLAND_DISPLAY=", 0) == 0 || s.rfind("SDL_AUDIODRIVER=", 0) == 0)
      continue;
    env.push_back(s);
  }
  env.push_back("SDL_AUDIODRIVER=dummy");
  std::vector<std::string> argvStore{REEFBITE_BINARY};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -2;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    path = std::filesystem::path(testing::TempDir()) / ("reefbite_app_" + std::to_string(getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(AppBinary, ScreenshotRunsWithNoDisplayAndWritesAPicture) {
  TempDir dir;
  std::string png = (dir.path / "shot.png").string();
  ASSERT_EQ(RunBinary({"--screenshot", png, "--frames", "5", "--data-dir", (dir.path / "data").string()}), 0);
  Image img;
  ASSERT_TRUE(LoadPng(png, img));
  EXPECT_EQ(img.width, 1280);
  EXPECT_EQ(img.height, 720);
  // Not one flat colour: the scene drew something.
  size_t differing = 0;
  for (uint32_t p : img.pixels) differing += p != img.pixels[0];
  EXPECT_GT(differing, img.pixels.size() / 4);
  EXPECT_TRUE(std::filesystem::exists(dir.path / "data" / "reefbite.log"));
}

TEST(AppBinary, PortraitScreenshotIsTall) {
  TempDir dir;
  std::string png = (dir.path / "tall.png").string();
  ASSERT_EQ(RunBinary({"--screenshot", png, "--frames", "2", "--portrait", "--windowed", "640x360", "--data-dir",
                       (dir.path / "data").string()}),
            0);
  Image img;
  ASSERT_TRUE(LoadPng(png, img));
  EXPECT_EQ(img.width, 360);
  EXPECT_EQ(img.height, 640);
}

// A screenshot that cannot be written (a full disk) fails the run and says why in the log.
TEST(AppBinary, UnwritableScreenshotExitsOneWithTheReason) {
  TempDir dir;
  const std::filesystem::path data = dir.path / "data";
  EXPECT_EQ(RunBinary({"--screenshot", "/dev/full", "--frames", "2", "--data-dir", data.string()}), 1);
  std::ifstream in(data / "reefbite.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("cannot write /dev/full (No space left on device)"), std::string::npos) << log;
  EXPECT_EQ(log.find("written"), std::string::npos) << log;
}

TEST(AppBinary, ExitCodesForUsageAndStorageErrors) {
  TempDir dir;
  EXPECT_EQ(RunBinary({"--bogus"}), 2);
  EXPECT_EQ(RunBinary({"--frames", "x"}), 2);
  EXPECT_EQ(RunBinary({"--help"}), 0);
  EXPECT_EQ(RunBinary({"--version"}), 0);
  // A data directory that cannot be made (under a regular file).
  std::string file = (dir.path / "plain-file").string();
  { FILE* f = std::fopen(file.c_str(), "w"); std::fclose(f); }
  EXPECT_EQ(RunBinary({"--screenshot", (dir.path / "x.png").string(), "--data-dir", file + "/sub"}), 3);
}

}  // namespace
}  // namespace rb
