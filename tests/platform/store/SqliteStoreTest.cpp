// The file-backed store: durability, damaged files and failing disks.
#include "platform/store/SqliteStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "StoreTestSupport.h"

namespace rb {
namespace {

using storetest::LogCapture;
using storetest::ReadBytes;
using storetest::TempDir;
using storetest::WriteBytes;

std::unique_ptr<SqliteStore> OpenOrFail(const std::string& path) {
  std::string error;
  auto store = SqliteStore::Open(path, &error);
  EXPECT_NE(store, nullptr) << error;
  EXPECT_EQ(error, "");
  return store;
}

TEST(StoreSqlite, ValuesSurviveCheckpointsAndReopening) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  {
    auto s = OpenOrFail(path);
    s->SetInt("coins", 250);
    s->SetString("Name", "Reef");
    s->Checkpoint();
    // Written after the checkpoint: lives only in the write log until close.
    s->SetInt("coins", 300);
    s->SetInt("Fish4", 1);
  }
  {
    auto s = OpenOrFail(path);
    EXPECT_EQ(s->GetInt("coins"), 300);
    EXPECT_EQ(s->GetString("Name"), "Reef");
    EXPECT_EQ(s->GetInt("Fish4"), 1);
    s->SetInt("gameLevel", 3);
  }
  auto s = OpenOrFail(path);
  EXPECT_EQ(s->GetInt("gameLevel"), 3);
  EXPECT_EQ(s->GetInt("coins"), 300);
}

// Runs `child` in a forked process; it reports over the pipe and then waits to be killed.
pid_t ForkAndWaitForSignal(const std::function<void()>& child) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    child();
    char done = 1;
    if (::write(fds[1], &done, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(fds[1]);
  char got = 0;
  EXPECT_EQ(::read(fds[0], &got, 1), 1) << "child died before writing";
  ::close(fds[0]);
  return pid;
}

TEST(StoreSqlite, WriteSurvivesProcessKilledRightAfterIt) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  {
    auto s = OpenOrFail(path);
    s->SetInt("coins", 10);
  }
  pid_t pid = ForkAndWaitForSignal([&] {
    std::string error;
    // Deliberately leaked: the process must die with the file open, as in a real crash.
    SqliteStore* s = SqliteStore::Open(path, &error).release();
    if (!s) ::_exit(3);
    s->SetInt("coins", 2510);
    s->SetString("Name", "Killed");
  });
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

  auto s = OpenOrFail(path);
  EXPECT_EQ(s->GetInt("coins"), 2510);
  EXPECT_EQ(s->GetString("Name"), "Killed");
}

// Damaged files built from a real store file, so the tests need no database library of their own.
std::string ValidStoreBytes(const TempDir& dir, int rows) {
  const std::string path = dir.File("template.sqlite3");
  {
    auto s = OpenOrFail(path);
    for (int i = 0; i < rows; ++i) s->SetString("Rank" + std::to_string(i), std::string(900, 'a' + i % 26));
  }  // closing folds the write log into the file
  std::string bytes = ReadBytes(path);
  std::remove(path.c_str());
  return bytes;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

struct DamageCase {
  const char* name;
  std::function<std::string(const TempDir&)> bytes;
  const char* reasonPart;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class StoreRecovery : public ::testing::TestWithParam<DamageCase> {};

TEST_P(StoreRecovery, DamagedFileIsMovedAsideWithOneErrorAndAFreshStoreWorks) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  const std::string damaged = GetParam().bytes(dir);
  WriteBytes(path, damaged);
  WriteBytes(path + "-wal", "stale log");

  LogCapture log;
  {
    auto s = OpenOrFail(path);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->HasKey("Rank0"));
    s->SetInt("coins", 5);
    s->SetString("code", "007");
  }
  ASSERT_EQ(log.errors.size(), 1u);
  const std::string& line = log.errors[0];
  EXPECT_NE(line.find(path), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().reasonPart), std::string::npos) << line;

  // The file and its write log, and the shared-memory index SQLite may have made beside them.
  const auto moved = dir.NamesStartingWith("store.sqlite3.corrupt-");
  ASSERT_GE(moved.size(), 2u);
  ASSERT_LE(moved.size(), 3u);
  EXPECT_EQ(moved.back(), moved[0] + "-wal");
  if (moved.size() == 3) {
    EXPECT_EQ(moved[1], moved[0] + "-shm");
  }
  EXPECT_NE(line.find(dir.File(moved[0])), std::string::npos) << line;
  EXPECT_EQ(ReadBytes(dir.File(moved[0])), damaged) << "the damaged file must be kept as found";
  EXPECT_EQ(ReadBytes(dir.File(moved.back())), "stale log");

  auto s = OpenOrFail(path);
  EXPECT_EQ(s->GetInt("coins"), 5);
  EXPECT_EQ(s->GetString("code"), "007");
  EXPECT_EQ(log.errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreRecovery,
    ::testing::Values(
        DamageCase{"Garbage", [](const TempDir&) { return std::string(5000, '\x5a') + "not a database"; },
                   "not a database"},
        DamageCase{"ForeignDatabase",
                   [](const TempDir& d) { return ReplaceAll(ValidStoreBytes(d, 1), "kv", "kw"); },
                   "another program"},
        DamageCase{"DifferentTableLayout",
                   [](const TempDir& d) {
                     return ReplaceAll(ValidStoreBytes(d, 1), "svalue TEXT", "svalue BLOB");
                   },
                   "different layout"},
        DamageCase{"CorruptPages",
                   [](const TempDir& d) {
                     std::string b = ValidStoreBytes(d, 40);
                     // Wreck every page after the schema page.
                     for (size_t i = 4096; i < b.size(); ++i) b[i] = static_cast<char>(0xff ^ (i & 0x3f));
                     return b;
                   },
                   "malformed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreSqlite, EachDamagedFileGetsItsOwnName) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  LogCapture log;
  for (const std::string junk : {"first junk", "second junk", "third junk"}) {
    WriteBytes(path, std::string(1024, '#') + junk);
    ASSERT_NE(OpenOrFail(path), nullptr);
  }
  const auto moved = dir.NamesStartingWith("store.sqlite3.corrupt-");
  ASSERT_EQ(moved.size(), 3u);
  std::string all;
  for (const auto& name : moved) all += ReadBytes(dir.File(name)).substr(1024) + ";";
  for (const char* junk : {"first junk;", "second junk;", "third junk;"}) {
    EXPECT_NE(all.find(junk), std::string::npos) << all;
  }
  EXPECT_EQ(log.errors.size(), 3u);
}

TEST(StoreSqlite, UnopenablePathGivesAClearErrorNotAStore) {
  TempDir dir;
  const std::string missingParent = dir.File("no/such/dir/store.sqlite3");
  const std::string isDirectory = dir.path;
  for (const std::string& path : {missingParent, isDirectory}) {
    SCOPED_TRACE(path);
    LogCapture log;
    std::string error;
    EXPECT_EQ(SqliteStore::Open(path, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_GT(error.size(), path.size() + 20) << "the reason is missing: " << error;
    EXPECT_TRUE(dir.NamesStartingWith("store.sqlite3").empty()) << "nothing may be moved aside";
    EXPECT_EQ(SqliteStore::Open(path, nullptr), nullptr);
  }
}

TEST(StoreSqlite, ReadOnlyDirectoryOrFileGivesAClearErrorAndKeepsTheFile) {
  TempDir dir;
  const std::string lockedDir = dir.File("locked");
  ASSERT_EQ(::mkdir(lockedDir.c_str(), 0700), 0);
  const std::string lockedFile = dir.File("store.sqlite3");
  OpenOrFail(lockedFile)->SetInt("coins", 9);
  ASSERT_EQ(::chmod(lockedDir.c_str(), 0500), 0);
  ASSERT_EQ(::chmod(lockedFile.c_str(), 0400), 0);
  const std::string probe = lockedDir + "/probe";
  if (FILE* f = std::fopen(probe.c_str(), "w")) {
    std::fclose(f);
    std::remove(probe.c_str());
    GTEST_SKIP() << "this user can write to a 0500 directory (root), so permissions cannot be tested";
  }
  for (const std::string& path : {lockedDir + "/store.sqlite3", lockedFile}) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_EQ(SqliteStore::Open(path, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  }
  EXPECT_EQ(dir.NamesStartingWith("store.sqlite3"), std::vector<std::string>{"store.sqlite3"});
  ASSERT_EQ(::chmod(lockedFile.c_str(), 0600), 0);
  EXPECT_EQ(OpenOrFail(lockedFile)->GetInt("coins"), 9);
}

// A full disk, simulated with the file-size limit: writes past it fail with EFBIG in this
// process only. Runs in a child so the limit and the signal setting stay there.
TEST(StoreSqlite, FailedWriteStaysVisibleLogsOnceAndIsSavedOnceTheDiskRecovers) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  const std::string big(256 * 1024, 'g');

  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    LogCapture log;
    std::string error;
    auto s = SqliteStore::Open(path, &error);
    if (!s) ::_exit(10);
    s->SetInt("coins", 1);
    s->Checkpoint();

    ::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = 64 * 1024;
    if (::setrlimit(RLIMIT_FSIZE, &tight) != 0) ::_exit(11);

    s->SetString("Name", big);
    s->SetString("Rank1Name", big + "2");
    if (s->GetString("Name") != big || s->GetString("Rank1Name") != big + "2") ::_exit(12);
    if (s->UnsavedCount() != 2) ::_exit(13);
    if (log.errors.size() != 1) ::_exit(14);
    if (log.errors[0].find("Name") == std::string::npos) ::_exit(15);

    if (::setrlimit(RLIMIT_FSIZE, &old) != 0) ::_exit(16);
    s->Checkpoint();
    if (s->UnsavedCount() != 0) ::_exit(17);
    if (log.errors.size() != 1) ::_exit(18);
    s->SetInt("coins", 2);
    s.reset();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "child crashed, status " << status;
  ASSERT_EQ(WEXITSTATUS(status), 0) << "child check failed (see exit codes in the test)";

  auto s = OpenOrFail(path);
  EXPECT_EQ(s->GetString("Name"), big);
  EXPECT_EQ(s->GetString("Rank1Name"), big + "2");
  EXPECT_EQ(s->GetInt("coins"), 2);
}

}  // namespace
}  // namespace rb
