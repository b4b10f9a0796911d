// The file-backed store: durability, damaged files and failing disks.
#include "platform/store/SqliteStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "StoreTestSupport.h"

namespace rb {
namespace {

using storetest::Child;
using storetest::ForkAndWaitForSignal;
using storetest::HoldWriteLock;
using storetest::LogCapture;
using storetest::RawDb;
using storetest::ReadBytes;
using storetest::TempDir;
using storetest::WriteBytes;

// Opens a store that is expected to work and checks that success leaves the error text empty. The
// expectations are not fatal, so on failure the caller gets a null pointer back. Used as a
// temporary, as in OpenOrFail(path)->SetInt(...), the store closes again at the end of the
// statement.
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
  // The third opening reads a value from the second and one from the first, so a reopening must
  // neither lose old values nor bring back the 250 that was overwritten.
  auto s = OpenOrFail(path);
  EXPECT_EQ(s->GetInt("gameLevel"), 3);
  EXPECT_EQ(s->GetInt("coins"), 300);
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
    // _exit leaves at once, without the exit handlers and buffered output that the child inherited
    // from the test process.
    if (!s) ::_exit(3);
    s->SetInt("coins", 2510);
    s->SetString("Name", "Killed");
  });
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Confirms that the child died from the kill. Had it left by itself with code 3, the store would
  // not have been tested.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

  auto s = OpenOrFail(path);
  EXPECT_EQ(s->GetInt("coins"), 2510);
  EXPECT_EQ(s->GetString("Name"), "Killed");
}

// Damaged files built from a real store file, so the tests need no database library of their own.
std::string ValidStoreBytes(const TempDir& dir, int rows) {
  // Builds a real store with `rows` values of 900 bytes and returns the file as a string. With 40
  // rows, that is about 36,000 bytes of values, so the file spans many 4096-byte pages. The
  // template is removed, leaving the directory to the damaged copy.
  const std::string path = dir.File("template.sqlite3");
  {
    auto s = OpenOrFail(path);
    for (int i = 0; i < rows; ++i) s->SetString("Rank" + std::to_string(i), std::string(900, 'a' + i % 26));
  }  // closing folds the write log into the file
  std::string bytes = ReadBytes(path);
  std::remove(path.c_str());
  return bytes;
}

// Overwrites as many bytes as it is given, so the length and all other offsets stay as they were.
std::string WithBytes(std::string b, size_t at, const std::string& bytes) {
  b.replace(at, bytes.size(), bytes);
  return b;
}

// The search resumes behind the inserted text, so a replacement containing `from` is not replaced
// again. The callers swap texts of equal length, such as "kv" for "kw", because a shift would
// break the offsets inside the database pages.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// The damage is a function and not a ready string, because building it needs the temporary
// directory that exists just while a test runs.
struct DamageCase {
  const char* name;
  std::function<std::string(const TempDir&)> bytes;
  const char* reasonPart;
};

// GoogleTest finds this by its name and argument type, and shows the case name where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class StoreRecovery : public ::testing::TestWithParam<DamageCase> {};

TEST_P(StoreRecovery, DamagedFileIsMovedAsideWithOneErrorAndAFreshStoreWorks) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  const std::string damaged = GetParam().bytes(dir);
  WriteBytes(path, damaged);
  // A leftover log beside the damaged file. It must move away with it, or SQLite would find it
  // next to the fresh store.
  WriteBytes(path + "-wal", "stale log");

  LogCapture log;
  {
    auto s = OpenOrFail(path);
    ASSERT_NE(s, nullptr);
    // Rank0 exists in the files built from a template, so its absence shows that the store is
    // fresh and not partly rescued.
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
  // The checks by position rely on the names coming back sorted: the plain name first, then
  // "-shm", then "-wal". That is why back() is the log whether two or three files were moved.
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
  // The count is still 1, so the fresh store opened normally and was not itself taken for damaged.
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
                     // Page one stays intact, so the header and the table layout pass their
                     // checks. The damage lies in the rows, and finding it requires reading beyond
                     // the first page.
                     std::string b = ValidStoreBytes(d, 40);
                     // Wreck every page after the schema page.
                     for (size_t i = 4096; i < b.size(); ++i) b[i] = static_cast<char>(0xff ^ (i & 0x3f));
                     return b;
                   },
                   "malformed"},
        // Header byte 18: the format version a writer must know. SQLite opens such a file for
        // reading only, which would lose every write of the run.
        DamageCase{"NewerWriteFormat",
                   [](const TempDir& d) { return WithBytes(ValidStoreBytes(d, 1), 18, "\x03"); },
                   "cannot be written to"},
        // Header bytes 44-47: the schema format, 1 to 4.
        DamageCase{"UnsupportedSchemaFormat",
                   [](const TempDir& d) { return WithBytes(ValidStoreBytes(d, 1), 44, std::string("\0\0\0\x05", 4)); },
                   "unsupported file format"},
        // Every row still reads; only the next write to the last page would trip over its
        // broken free-space list (and fail, run after run).
        DamageCase{"LastPageFreeSpaceList",
                   [](const TempDir& d) {
                     std::string b = ValidStoreBytes(d, 40);
                     // The file must consist of whole pages for `last` to be the start of the
                     // final one.
                     EXPECT_EQ(b.size() % 4096, 0u);
                     const size_t last = b.size() - 4096;
                     // The first byte of a b-tree page is its type, and 10 is a leaf page of an
                     // index b-tree. If the last page were of another kind, the bytes written
                     // below would not produce the damage this case is about.
                     EXPECT_EQ(static_cast<unsigned char>(b[last]), 10) << "the last page should hold rows";
                     // Bytes 1 and 2 of the page header hold the offset of the first free block,
                     // high byte first, so 0x00 0x64 means offset 100.
                     return WithBytes(b, last + 1, std::string("\0\x64", 2));  // first free block inside the header
                   },
                   "free space corruption"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreSqlite, EachDamagedFileGetsItsOwnName) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  LogCapture log;
  // Each round overwrites the healthy store left by the round before. The temporary store is
  // closed by the end of its statement, so the file is not open at that point.
  for (const std::string junk : {"first junk", "second junk", "third junk"}) {
    WriteBytes(path, std::string(1024, '#') + junk);
    ASSERT_NE(OpenOrFail(path), nullptr);
  }
  const auto moved = dir.NamesStartingWith("store.sqlite3.corrupt-");
  ASSERT_EQ(moved.size(), 3u);
  std::string all;
  // Skips the 1024 filler characters and keeps the ending that tells the files apart. If two moves
  // shared a name, one ending would be missing.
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
  // The two paths fail for different reasons: the parent of the first is missing, and the second
  // is itself a directory. Neither is a damaged store, so recovery must not start.
  for (const std::string& path : {missingParent, isDirectory}) {
    SCOPED_TRACE(path);
    LogCapture log;
    std::string error;
    EXPECT_EQ(SqliteStore::Open(path, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // The message has to be at least 21 characters longer than the path, which a bare path without
    // a reason would not reach.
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
  // The temporary store is closed at the end of this statement, before the permissions change, so
  // the value is in the file.
  OpenOrFail(lockedFile)->SetInt("coins", 9);
  ASSERT_EQ(::chmod(lockedDir.c_str(), 0500), 0);
  ASSERT_EQ(::chmod(lockedFile.c_str(), 0400), 0);
  const std::string probe = lockedDir + "/probe";
  if (FILE* f = std::fopen(probe.c_str(), "w")) {
    std::fclose(f);
    std::remove(probe.c_str());
    GTEST_SKIP() << "this user can write to a 0500 directory (root), so permissions cannot be tested";
  }
  // The first path needs a new file in a directory that refuses one. The second is an existing
  // file that cannot be written, in a directory that can. Both must fail at opening and not at the
  // first write.
  for (const std::string& path : {lockedDir + "/store.sqlite3", lockedFile}) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_EQ(SqliteStore::Open(path, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  }
  // The exact list shows that a file refused for its permissions is not treated as damaged, and
  // that no log or index is left beside it.
  EXPECT_EQ(dir.NamesStartingWith("store.sqlite3"), std::vector<std::string>{"store.sqlite3"});
  ASSERT_EQ(::chmod(lockedFile.c_str(), 0600), 0);
  EXPECT_EQ(OpenOrFail(lockedFile)->GetInt("coins"), 9);
}

// A full disk, simulated with the file-size limit: writes past it fail with EFBIG in this
// process only. Runs in a child so the limit and the signal setting stay there.
TEST(StoreSqlite, FailedWriteStaysVisibleLogsOnceAndIsSavedOnceTheDiskRecovers) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  // 256 KiB, four times the limit set below, so neither large value can be saved while the limit
  // holds.
  const std::string big(256 * 1024, 'g');

  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // Expectations failing in the child would not reach the parent's results, so each check here
  // leaves with its own exit code and the parent reports that number.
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
    // Just the soft limit is lowered. The hard limit stays, which lets the process raise the soft
    // one again later without special rights.
    rlimit tight = old;
    tight.rlim_cur = 64 * 1024;
    if (::setrlimit(RLIMIT_FSIZE, &tight) != 0) ::_exit(11);

    s->SetString("Name", big);
    s->SetString("Rank1Name", big + "2");
    // Both values are read back although neither could be saved, so the store has to answer from
    // what it holds in memory.
    if (s->GetString("Name") != big || s->GetString("Rank1Name") != big + "2") ::_exit(12);
    if (s->UnsavedCount() != 2) ::_exit(13);
    // Two writes failed, but one line is logged. The second failure belongs to the same outage.
    if (log.errors.size() != 1) ::_exit(14);
    if (log.errors[0].find("Name") == std::string::npos) ::_exit(15);

    if (::setrlimit(RLIMIT_FSIZE, &old) != 0) ::_exit(16);
    // With the limit lifted, the checkpoint must write the two waiting values. The count falling
    // from 2 to 0 shows it, and the error count stays at 1.
    s->Checkpoint();
    if (s->UnsavedCount() != 0) ::_exit(17);
    if (log.errors.size() != 1) ::_exit(18);
    s->SetInt("coins", 2);
    // _exit runs no destructors, so the store is closed by hand first.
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


bool Contains(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

TEST(StoreSqlite, RowsBreakingTheTablesRulesReadAsAbsentWithOneError) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  OpenOrFail(path)->SetInt("coins", 40);
  {
    RawDb raw(path);
    // With the checks off, SQLite accepts four rows the store would not write. 4294967386 is 2^32
    // + 90, so cutting it to 32 bits would give a believable 90, and -2147483649 is one below the
    // int32 minimum. 'Name' holds both values and 'Gems' neither, while a sound row has exactly
    // one.
    ASSERT_EQ(raw.Exec("PRAGMA ignore_check_constraints = 1; INSERT INTO kv VALUES ('IOTime', 4294967386, NULL), "
                       "('gameLevel', -2147483649, NULL), ('Name', 7, 'both'), ('Gems', NULL, NULL)"),
              SQLITE_OK)
        << raw.Error();
  }
  LogCapture log;
  {
    auto s = OpenOrFail(path);
    for (const char* key : {"IOTime", "gameLevel", "Name", "Gems"}) {
      SCOPED_TRACE(key);
      EXPECT_FALSE(s->HasKey(key));
      EXPECT_EQ(s->GetInt(key), 0);
      EXPECT_EQ(s->GetString(key), "");
    }
    EXPECT_EQ(s->GetInt("coins"), 40);
    // The four bad rows share one line that gives the count and quotes an example with its value,
    // and reading them afterwards adds no more lines.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("4 stored values"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("'IOTime' = 4294967386"), std::string::npos) << log.errors[0];
    // The dot at the end matters: it matches names such as "store.sqlite3.corrupt-..." but not the
    // "-wal" and "-shm" files that exist while the store is open.
    EXPECT_TRUE(dir.NamesStartingWith("store.sqlite3.").empty()) << "the file itself is sound";
    s->SetInt("IOTime", 90);  // a write replaces the broken row
  }
  log.errors.clear();
  auto s = OpenOrFail(path);
  EXPECT_EQ(s->GetInt("IOTime"), 90);
  ASSERT_EQ(log.errors.size(), 1u);
  // The rewritten IOTime is sound now, which leaves gameLevel, Name and Gems. They were reported
  // but not deleted, so they are counted again at this opening.
  EXPECT_NE(log.errors[0].find("3 stored values"), std::string::npos) << log.errors[0];
}

// SQLite pairs a file and its write log by name only; a log from elsewhere must not be replayed.
TEST(StoreSqlite, AWriteLogFromAnotherStoreIsSetAsideUnapplied) {
  struct Case {
    // `leaveLog` creates a store at the given path and must leave its write log behind. The two
    // cases differ in who wrote last: a store that was killed, or another SQLite program.
    const char* name;
    std::function<void(const std::string& other)> leaveLog;
  };
  const Case cases[] = {
      {"another store, killed after a write",
       [](const std::string& other) {
         Child{ForkAndWaitForSignal([&] {
           SqliteStore* s = SqliteStore::Open(other, nullptr).release();  // dies with the file open
           if (!s) ::_exit(3);
           s->SetInt("coins", 999999);
         })};
       }},
      {"a change made to another store by some other program",
       [](const std::string& other) {
         OpenOrFail(other)->SetInt("coins", 1);
         RawDb raw(other);
         // SQLite normally folds the log into the file and deletes it when the last connection
         // closes, which would leave nothing to copy.
         raw.KeepLogOnClose();
         EXPECT_EQ(raw.Exec("UPDATE kv SET ivalue = 999999 WHERE key = 'coins'"), SQLITE_OK) << raw.Error();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("store.sqlite3");
    OpenOrFail(path)->SetInt("coins", 777);
    const std::string other = dir.File("other.sqlite3");
    c.leaveLog(other);
    const std::string foreignLog = ReadBytes(other + "-wal");
    // The header of a write log takes 32 bytes, so a longer file holds at least part of a logged
    // change. An empty log would prove nothing.
    ASSERT_GT(foreignLog.size(), 32u);
    WriteBytes(path + "-wal", foreignLog);
    // The shared-memory index is copied along when there is one, so the foreign log arrives with
    // the index that describes it.
    if (std::filesystem::exists(other + "-shm")) WriteBytes(path + "-shm", ReadBytes(other + "-shm"));

    LogCapture log;
    {
      auto s = OpenOrFail(path);
      // 999999 here would mean that the foreign log had been replayed into this store.
      EXPECT_EQ(s->GetInt("coins"), 777);
      ASSERT_EQ(log.errors.size(), 1u);
      EXPECT_NE(log.errors[0].find("another store"), std::string::npos) << log.errors[0];
      const auto moved = dir.NamesStartingWith("store.sqlite3-wal.foreign-");
      ASSERT_EQ(moved.size(), 1u);
      EXPECT_NE(log.errors[0].find(dir.File(moved[0])), std::string::npos) << log.errors[0];
      EXPECT_EQ(ReadBytes(dir.File(moved[0])), foreignLog) << "kept as found";
      // Just the log is set aside. The store file is sound and must stay in place.
      EXPECT_TRUE(dir.NamesStartingWith("store.sqlite3.corrupt-").empty());
      s->SetInt("coins", 778);
    }
    // The store has written a log of its own since then, and reopening must accept it: the new
    // value is there and no second error appears.
    EXPECT_EQ(OpenOrFail(path)->GetInt("coins"), 778);
    EXPECT_EQ(log.errors.size(), 1u);
  }
}

// The store's own log, left by a kill after a checkpoint restarted it, is still its own.
TEST(StoreSqlite, OwnWriteLogIsReplayedAfterACheckpointAndAKill) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  OpenOrFail(path)->SetInt("coins", 1);
  Child{ForkAndWaitForSignal([&] {
    SqliteStore* s = SqliteStore::Open(path, nullptr).release();
    if (!s) ::_exit(3);
    s->SetInt("coins", 2);
    // The checkpoint moves the 2 into the file and lets the log start over. The 3 and the name
    // written next are in the log alone, so reading them back requires a replay.
    s->Checkpoint();
    s->SetInt("coins", 3);
    s->SetString("Name", "After");
  })};
  // The killed process could not close the store, so its log has to be there still. Without it,
  // the test would not exercise a replay.
  ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
  LogCapture log;
  auto s = OpenOrFail(path);
  EXPECT_EQ(s->GetInt("coins"), 3);
  EXPECT_EQ(s->GetString("Name"), "After");
  EXPECT_EQ(log.errors, std::vector<std::string>{});
  EXPECT_TRUE(dir.NamesStartingWith("store.sqlite3-wal.").empty());
}

// A copy still running owns its log, whatever is in it: it is read, never set aside.
TEST(StoreSqlite, TheLogOfAProgramStillRunningIsLeftAlone) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  OpenOrFail(path)->SetInt("coins", 1);
  Child running{ForkAndWaitForSignal([&] {
    auto* raw = new RawDb(path);  // stays open until the kill
    // Written through a plain SQLite connection, so this log doesn't come from the store's own
    // code. What keeps it in place is that its owner is still running.
    if (raw->Exec("UPDATE kv SET ivalue = 5 WHERE key = 'coins'") != SQLITE_OK) ::_exit(3);
  })};
  LogCapture log;
  {
    auto s = OpenOrFail(path);
    EXPECT_EQ(s->GetInt("coins"), 5);
    EXPECT_EQ(log.errors, std::vector<std::string>{});
    EXPECT_TRUE(dir.NamesStartingWith("store.sqlite3-wal.").empty());
    // The other program dies while our store is open on the same log. The write after it must
    // still succeed and last through the next opening.
    running.Kill();
    s->SetInt("coins", 6);
  }
  EXPECT_EQ(OpenOrFail(path)->GetInt("coins"), 6);
}

TEST(StoreSqlite, CopiesStartedTogetherOnAFreshDirectoryAllOpenIt) {
  constexpr int kCopies = 8;
  // Repeats the race on a new directory each time, because one round may happen to run in a
  // harmless order.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    const std::string path = dir.File("store.sqlite3");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> copies;
    for (int i = 0; i < kCopies; ++i) {
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(go[1]);
        char c;
        // The read returns 0 when no process holds the writing end any more. Each child closes its
        // own copy first and the parent closes the last one after the final fork, so no copy
        // starts before all eight exist.
        if (::read(go[0], &c, 1) != 0) ::_exit(4);  // released together when the pipe closes
        LogCapture quiet;
        std::string error;
        auto s = SqliteStore::Open(path, &error);
        if (!s) {
          std::fprintf(stderr, "copy %d: %s\n", i, error.c_str());
          ::_exit(3);
        }
        // A key per copy keeps the writes from replacing one another, so a lost write shows up as
        // a missing number afterwards.
        s->SetInt("copy" + std::to_string(i), i);
        s.reset();
        ::_exit(0);
      }
      copies.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : copies) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    auto s = OpenOrFail(path);
    for (int i = 0; i < kCopies; ++i) EXPECT_EQ(s->GetInt("copy" + std::to_string(i)), i) << i;
    // A file that another copy is still setting up can look unfinished, and must not be taken for
    // damaged and moved away.
    EXPECT_TRUE(dir.NamesStartingWith("store.sqlite3.corrupt-").empty());
  }
}

TEST(StoreSqlite, ALockHeldBrieflyAtStartIsWaitedForOnce) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  OpenOrFail(path)->SetInt("coins", 1);
  // The lock is given up by itself after 400, well within what the store waits at opening. The
  // next test passes -1, which holds it until Kill().
  Child holder{HoldWriteLock(path, 400)};
  LogCapture log;
  auto s = OpenOrFail(path);
  EXPECT_TRUE(Contains(log.infos, "locked by another program; waiting")) << "the wait is told";
  for (int i = 0; i < 8; ++i) s->SetInt("k" + std::to_string(i), i);
  // Once the lock is gone, the eight writes go straight to the file and nothing is left waiting,
  // so the wait happens once at the start and not per write.
  EXPECT_EQ(s->UnsavedCount(), 0u);
  EXPECT_EQ(log.errors, std::vector<std::string>{});
}

TEST(StoreSqlite, WritesMadeWhileAnotherProgramKeepsTheLockAreSavedOnceItLetsGo) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  OpenOrFail(path)->SetInt("coins", 1);
  Child holder{HoldWriteLock(path, -1)};
  LogCapture log;
  auto s = OpenOrFail(path);
  // The opening succeeds, since readers aren't blocked by a writer when SQLite uses a write log,
  // but it reports that saving is not possible yet.
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("still locked"), std::string::npos) << log.errors[0];
  EXPECT_EQ(s->GetInt("coins"), 1) << "the values are read all the same";
  for (int i = 0; i < 8; ++i) s->SetInt("k" + std::to_string(i), i);
  EXPECT_EQ(s->UnsavedCount(), 8u);
  EXPECT_EQ(s->GetInt("k7"), 7);
  // One line from the opening and one from the first of the eight failed writes. The other seven
  // stay quiet and are kept in memory.
  EXPECT_EQ(log.errors.size(), 2u) << "one more line for the first write that could not be saved";
  s->Checkpoint();  // still locked: nothing lost, nothing new said
  EXPECT_EQ(s->UnsavedCount(), 8u);
  EXPECT_EQ(log.errors.size(), 2u);

  holder.Kill();
  // This write also takes the waiting ones with it: eight keys and coins make the 9 values named
  // in the log line.
  s->SetInt("coins", 2);
  EXPECT_EQ(s->UnsavedCount(), 0u);
  EXPECT_TRUE(Contains(log.infos, "saved 9 values"));
  // Closes the store before the next line opens it. The assignment alone would open the second
  // store first, and its values might not come from a closed file.
  s.reset();
  s = OpenOrFail(path);
  EXPECT_EQ(s->GetInt("coins"), 2);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s->GetInt("k" + std::to_string(i)), i) << i;
}

TEST(StoreSqlite, ANewStoreLockedByAnotherProgramGivesAClearError) {
  TempDir dir;
  const std::string path = dir.File("store.sqlite3");
  // Unlike the test above, no store exists at this path yet. There are no values to read and the
  // table cannot be created under the lock, so the opening fails instead of going on with unsaved
  // writes.
  Child holder{HoldWriteLock(path, -1)};
  LogCapture log;
  std::string error;
  EXPECT_EQ(SqliteStore::Open(path, &error), nullptr);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("another program"), std::string::npos) << error;
  holder.Kill();
  EXPECT_TRUE(dir.NamesStartingWith("store.sqlite3.").empty()) << "nothing is moved aside";
  // With the lock gone, the same path opens normally, so the failed attempt left nothing behind
  // that stands in the way.
  EXPECT_NE(OpenOrFail(path), nullptr);
}

}  // namespace
}  // namespace rb
