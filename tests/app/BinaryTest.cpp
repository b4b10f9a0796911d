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
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/SdlOffscreen.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreTestSupport.h"
#include "support/TempDir.h"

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

using test::TempDir;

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

// A store left by an earlier run, then changed by `damage`; returns the data directory.
std::string StoreMadeEarlier(const TempDir& dir, const std::function<void(const std::string& file)>& damage = {}) {
  const std::string data = dir.File("data");
  std::filesystem::create_directories(data);
  const std::string file = data + "/store.sqlite3";
  SqliteStore::Open(file, nullptr)->SetInt("coins", 50);
  if (damage) damage(file);
  return data;
}

// A file the game can neither write (its header asks for a newer format) nor read (an
// unsupported schema format) is set aside once, and the game starts on a fresh store, every time.
TEST(AppBinary, AStoreThatCannotBeWrittenOrReadIsSetAsideOnceAndTheGameRuns) {
  struct Case {
    const char* name;
    size_t at;
    std::string bytes;
  };
  const Case cases[] = {{"newer write format", 18, "\x03"}, {"unsupported schema format", 44, std::string("\0\0\0\x05", 4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string data = StoreMadeEarlier(dir, [&](const std::string& file) {
      std::string b = storetest::ReadBytes(file);
      storetest::WriteBytes(file, b.replace(c.at, c.bytes.size(), c.bytes));
    });
    const std::vector<std::string> run = {"--screenshot", dir.File("shot.png"), "--frames", "2", "--data-dir", data};
    EXPECT_EQ(RunBinary(run), 0);
    EXPECT_EQ(RunBinary(run), 0);
    std::vector<std::string> setAside;
    for (auto& entry : std::filesystem::directory_iterator(data)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("store.sqlite3.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos)
        setAside.push_back(name);
    }
    EXPECT_EQ(setAside.size(), 1u) << "set aside by the first run only";
    EXPECT_EQ(SqliteStore::Open(data + "/store.sqlite3", nullptr)->GetInt("coins"), 0) << "a fresh store";
  }
}

// Another program holding the store's write lock: waited for at start, and the game plays on
// and exits normally either way; what it wrote is saved once the lock is free.
TEST(AppBinary, AStoreLockedByAnotherProgramIsWaitedForAndTheGameRuns) {
  struct Case {
    const char* name;
    int releaseAfterMs;
  };
  const Case cases[] = {{"let go during the wait", 800}, {"held throughout", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string data = StoreMadeEarlier(dir);
    storetest::Child holder{storetest::HoldWriteLock(data + "/store.sqlite3", c.releaseAfterMs)};
    EXPECT_EQ(RunBinary({"--screenshot", dir.File("shot.png"), "--frames", "30", "--data-dir", data}), 0);
    holder.Kill();
    const std::string log = storetest::ReadBytes(data + "/reefbite.log");
    EXPECT_NE(log.find("is locked by another program; waiting"), std::string::npos) << log;
    const bool held = c.releaseAfterMs < 0;
    EXPECT_EQ(log.find("still locked") != std::string::npos, held) << log;
    EXPECT_EQ(log.find("could not be saved") != std::string::npos, held) << log;
    auto store = SqliteStore::Open(data + "/store.sqlite3", nullptr);
    EXPECT_EQ(store->GetInt("coins"), 50);
    EXPECT_EQ(store->GetInt("Fish4"), held ? 0 : 1) << "written at the start of the run";
  }
}

// A simulated match recorded, then played back with no display: the end states agree and the
// replay says so. The same file damaged, cut short or from another build is refused, naming why.
TEST(AppBinary, RecordedSimulationReplaysHeadlessAndBadFilesAreRefused) {
  TempDir dir;
  const std::string rec = dir.File("match.rec");
  const std::string out = dir.File("out.txt");
  auto said = [&out] { return storetest::ReadBytes(out); };
  ASSERT_EQ(RunBinary({"--simulate", "1", "--seed", "9", "--record", rec}, 120, out), 0) << said();
  EXPECT_NE(said().find("recorded"), std::string::npos);
  ASSERT_EQ(RunBinary({"--replay", rec}, 120, out), 0) << said();
  EXPECT_NE(said().find("replay matches the recording"), std::string::npos) << said();

  std::string bytes = storetest::ReadBytes(rec);
  ASSERT_GT(bytes.size(), 200u);
  auto writeAs = [&](const std::string& name, const std::string& content) {
    const std::string path = dir.File(name);
    storetest::WriteBytes(path, content);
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
    EXPECT_EQ(RunBinary({"--replay", writeAs(b.name, b.content)}, 60, out), 4);
    EXPECT_NE(said().find(b.says), std::string::npos) << said();
  }
}

}  // namespace
}  // namespace rb
