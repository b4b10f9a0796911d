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
// returns its exit code, or -1 when it had to be killed after `timeoutSeconds`. Its output
// goes to `outputFile` when given (standard output and errors both), else nowhere.
int RunBinary(const std::vector<std::string>& args, int timeoutSeconds = 60, const std::string& outputFile = "") {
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
  if (outputFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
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

std::string ReadAll(const std::filesystem::path& p) {
  std::string text;
  if (FILE* f = std::fopen(p.c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

// A simulated match recorded, then played back with no display: the end states agree and the
// replay says so. The same file damaged, cut short or from another build is refused, naming why.
TEST(AppBinary, RecordedSimulationReplaysHeadlessAndBadFilesAreRefused) {
  TempDir dir;
  const std::string rec = (dir.path / "match.rec").string();
  const std::filesystem::path out = dir.path / "out.txt";
  ASSERT_EQ(RunBinary({"--simulate", "1", "--seed", "9", "--record", rec}, 120, out.string()), 0) << ReadAll(out);
  EXPECT_NE(ReadAll(out).find("recorded"), std::string::npos);
  ASSERT_EQ(RunBinary({"--replay", rec}, 120, out.string()), 0) << ReadAll(out);
  EXPECT_NE(ReadAll(out).find("replay matches the recording"), std::string::npos) << ReadAll(out);

  std::string bytes = ReadAll(rec);
  ASSERT_GT(bytes.size(), 200u);
  auto writeAs = [&](const std::string& name, const std::string& content) {
    const std::string path = (dir.path / name).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    return path;
  };
  std::string damaged = bytes;
  damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5A);
  std::string otherBuild = bytes;
  otherBuild[13] = char(otherBuild[13] ^ 0x01);  // a character of the version string
  const struct {
    const char* name;
    std::string content;
    const char* says;
  } bad[] = {
      {"damaged.rec", damaged, "damaged"},
      {"cut.rec", bytes.substr(0, bytes.size() * 2 / 3), "cut short"},
      {"other.rec", otherBuild, "not by this reefbite"},
      {"text.rec", "hello", "not a Reefbite recording"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(RunBinary({"--replay", writeAs(b.name, b.content)}, 60, out.string()), 4);
    EXPECT_NE(ReadAll(out).find(b.says), std::string::npos) << ReadAll(out);
  }
}

}  // namespace
}  // namespace rb
