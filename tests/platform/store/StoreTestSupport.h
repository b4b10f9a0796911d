#pragma once
// Shared by the store tests: a private temporary directory, a capture of the log, file bytes,
// and other processes on the same file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace rb::storetest {

using TempDir = test::TempDir;

/// Records every log line while alive; keeps the console quiet.
class LogCapture {
 public:
  LogCapture() {
    Log::SetConsoleQuiet(true);
    Log::SetListener([this](LogLevel level, std::string_view line) {
      (level == LogLevel::Error ? errors : infos).emplace_back(line);
    });
  }
  ~LogCapture() {
    Log::SetListener({});
    Log::SetConsoleQuiet(false);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> errors;
  std::vector<std::string> infos;
};

inline std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Another program on the same file, through SQLite directly.
class RawDb {
 public:
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db); }
  ~RawDb() { sqlite3_close_v2(db); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  int Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
  std::string Error() const { return sqlite3_errmsg(db); }
  /// Closing then leaves the write log unfolded, as a killed program would.
  void KeepLogOnClose() { sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

 private:
  sqlite3* db = nullptr;
};

// A forked child, killed and reaped at the latest when the object goes, whatever the outcome.
struct Child {
  pid_t pid = -1;
  ~Child() { Kill(); }
  void Kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// Runs `child` in a forked process; it reports over the pipe, runs `then` and waits to be killed.
inline pid_t ForkAndWaitForSignal(const std::function<void()>& child, const std::function<void()>& then = {}) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    child();
    char done = 1;
    if (::write(fds[1], &done, 1) != 1) ::_exit(2);
    if (then) then();
    for (;;) ::pause();
  }
  ::close(fds[1]);
  char got = 0;
  EXPECT_EQ(::read(fds[0], &got, 1), 1) << "child died before writing";
  ::close(fds[0]);
  return pid;
}

// Another program holding the write lock from a forked child: `releaseAfterMs` later, or until
// killed when negative.
inline pid_t HoldWriteLock(const std::string& path, int releaseAfterMs) {
  RawDb* raw = nullptr;
  return ForkAndWaitForSignal(
      [&] {
        raw = new RawDb(path);
        if (raw->Exec("PRAGMA journal_mode=WAL; BEGIN IMMEDIATE") != SQLITE_OK) ::_exit(3);
      },
      [&] {
        if (releaseAfterMs < 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(releaseAfterMs));
        raw->Exec("COMMIT");
      });
}

}  // namespace rb::storetest
