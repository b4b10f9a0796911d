#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace rb {
namespace {

// The CHECKs let the file itself refuse a value we could not read back.
constexpr const char* kTable =
    "kv (key TEXT PRIMARY KEY NOT NULL, ivalue INTEGER, svalue TEXT, "
    "CHECK ((ivalue IS NULL) <> (svalue IS NULL)), "
    "CHECK (ivalue BETWEEN -2147483648 AND 2147483647)) STRICT, WITHOUT ROWID";

// The exact text SQLite keeps in sqlite_schema for our table (it drops "IF NOT EXISTS"); any
// other text means the file was made by something else.
const std::string& TableSchema() {
  static const std::string text = std::string("CREATE TABLE ") + kTable;
  return text;
}

constexpr const char* kUpsert =
    "INSERT INTO kv (key, ivalue, svalue) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET ivalue = excluded.ivalue, svalue = excluded.svalue";

// A write rides out another program's brief hold on the file (a backup tool, a second copy of
// the game writing) for this long: short enough not to be felt as a stalled frame.
constexpr int kWriteWaitMs = 100;
// A longer hold is waited for once at open, and once more at close for what is still unsaved.
constexpr int kStartWaitMs = 2000;
constexpr int kCloseWaitMs = 1000;

enum class Outcome { Ok, NotAStore, Failed };

struct Row {
  std::string key;
  std::variant<int32_t, std::string> value;
};

struct Attempt {
  Outcome outcome = Outcome::Failed;
  std::string reason;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  int32_t identity = 0;
  // Another program kept the write lock through the whole wait at open.
  bool locked = false;
  std::vector<Row> rows;
  std::vector<std::string> badRows;
};

// Our statements are fixed and valid, so a plain SQL error from one of them at open comes from
// the file's content (an unsupported format, a schema SQLite cannot parse), as damage does.
bool IsDamaged(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}

// SQLite's own words, plus the system's reason when there is one: "disk I/O error" alone does
// not tell a full disk from a failing one.
std::string Describe(sqlite3* db, int rc) {
  std::string text = db && sqlite3_extended_errcode(db) == rc ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (int sysErr = db ? sqlite3_system_errno(db) : 0; sysErr != 0) {
    text += std::string(" (") + std::strerror(sysErr) + ")";
  }
  if ((rc & 0xff) == SQLITE_BUSY) text += " (another program holds it)";
  return text;
}

int Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// Closes a connection on a file we are about to set aside, without letting SQLite fold the
// write log into it first: the damaged file is kept exactly as it was found.
void CloseUntouched(Attempt& a) {
  if (a.upsert) sqlite3_finalize(a.upsert);
  a.upsert = nullptr;
  if (a.db) {
    sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(a.db);
  }
  a.db = nullptr;
}

Attempt Fail(Attempt& a, int rc, const std::string& what) {
  a.outcome = IsDamaged(rc) ? Outcome::NotAStore : Outcome::Failed;
  a.reason = what + ": " + Describe(a.db, rc);
  CloseUntouched(a);
  return std::move(a);
}

Attempt NotAStore(Attempt& a, const std::string& reason) {
  a.outcome = Outcome::NotAStore;
  a.reason = reason;
  CloseUntouched(a);
  return std::move(a);
}

// Runs a statement and collects the first column of every row (pragmas, schema lookups).
int QueryLines(sqlite3* db, const char* sql, std::vector<std::string>* out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryText(sqlite3* db, const char* sql, std::string* out, bool* gotRow) {
  std::vector<std::string> lines;
  int rc = QueryLines(db, sql, &lines);
  *gotRow = !lines.empty();
  if (*gotRow) *out = lines[0];
  return rc;
}

// Column bytes as a string; SQLite hands back a null pointer for an empty value.
std::string ColumnString(sqlite3_stmt* stmt, int column) {
  const char* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
  int size = sqlite3_column_bytes(stmt, column);
  return bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
}

// A row is kept only as the table's rules allow it: a text key and exactly one value, an
// integer in 32 bits or a text. Anything else (written with the rules switched off, or by
// another program) is reported in `bad` rather than cut down to something it never was.
int LoadRows(sqlite3* db, std::vector<Row>* rows, std::vector<std::string>* bad) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, ivalue, svalue FROM kv", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Row row;
    row.key = ColumnString(stmt, 0);
    const int keyType = sqlite3_column_type(stmt, 0);
    const int intType = sqlite3_column_type(stmt, 1);
    const int textType = sqlite3_column_type(stmt, 2);
    const sqlite3_int64 i = sqlite3_column_int64(stmt, 1);
    if (keyType == SQLITE_TEXT && intType == SQLITE_INTEGER && textType == SQLITE_NULL && i >= INT32_MIN &&
        i <= INT32_MAX) {
      row.value = static_cast<int32_t>(i);
    } else if (keyType == SQLITE_TEXT && intType == SQLITE_NULL && textType == SQLITE_TEXT) {
      row.value = ColumnString(stmt, 2);
    } else {
      const unsigned char* shown = sqlite3_column_text(stmt, 1);
      bad->push_back("'" + row.key.substr(0, 40) + "' = " +
                     (shown ? reinterpret_cast<const char*>(shown) : "NULL"));
      continue;
    }
    rows->push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// quick_check also reports rows that break the table's CHECK, NOT NULL and type rules; those
// are the rows' problem, dealt with one by one in LoadRows, not damage to the file.
bool IsRowProblem(const std::string& line) {
  if (line.rfind("CHECK constraint failed in kv", 0) == 0) return true;
  return line.find(" value in kv.") != std::string::npos &&
         (line.rfind("NULL value", 0) == 0 || line.rfind("non-", 0) == 0);
}

// SQLite retries a failed open read-only, so its errno often names the retry ("No such file")
// rather than the real cause; ask the file system directly.
std::string CannotOpenReason(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (::access(path.c_str(), R_OK | W_OK) != 0) return std::strerror(errno);
    return {};
  }
  const size_t slash = path.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (::stat(parent.c_str(), &st) != 0) return "directory " + parent + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "directory " + parent + ": " + std::strerror(ENOTDIR);
  if (::access(parent.c_str(), W_OK | X_OK) != 0) return "directory " + parent + ": " + std::strerror(errno);
  return {};
}

// The busy handler while opening: one line once the wait is noticeable, then patience up to
// kStartWaitMs for all the waits of the open together.
struct StartWait {
  std::string path;
  std::optional<std::chrono::steady_clock::time_point> began;
  bool told = false;
};

int WaitAtStart(void* arg, int) {
  auto* wait = static_cast<StartWait*>(arg);
  const auto now = std::chrono::steady_clock::now();
  if (!wait->began) wait->began = now;
  const auto waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - *wait->began).count();
  if (waitedMs >= kStartWaitMs) return 0;
  if (!wait->told && waitedMs >= kWriteWaitMs) {
    wait->told = true;
    Log::Info("store {} is locked by another program; waiting up to {} s for it", wait->path,
              kStartWaitMs / 1000);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return 1;
}

// Some lock waits never reach the busy handler (changing the journal mode while another copy
// makes the file, reading while another connection rebuilds the log index): such steps are
// retried here, on the same budget.
template <class Step>
int PatientlyAtStart(StartWait& wait, Step step) {
  for (;;) {
    const int rc = step();
    if ((rc & 0xff) != SQLITE_BUSY || !WaitAtStart(&wait, 0)) return rc;
  }
}

int32_t NewIdentity() {
  std::random_device seed;
  std::uniform_int_distribution<int32_t> pick(1, INT32_MAX);
  return pick(seed);
}

Attempt TryOpen(const std::string& path) {
  Attempt a;
  StartWait wait;
  wait.path = path;
  int rc = sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK && (rc & 0xff) == SQLITE_CANTOPEN) {
    std::string reason = CannotOpenReason(path);
    if (!reason.empty()) {
      Attempt failed = Fail(a, rc, "cannot open");
      failed.reason = "cannot open: " + reason;
      return failed;
    }
  }
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot open");
  if (sqlite3_db_readonly(a.db, "main") == 1) {
    // SQLite quietly fell back to reading; a store that cannot keep writes is no store.
    Attempt failed = Fail(a, SQLITE_READONLY, "cannot open");
    failed.reason = "cannot open: the file is read-only (" + std::string(std::strerror(EACCES)) + ")";
    return failed;
  }
  sqlite3_extended_result_codes(a.db, 1);
  sqlite3_busy_handler(a.db, WaitAtStart, &wait);

  // The first statement reads the header: this is where a file of garbage shows itself.
  std::string mode;
  bool got = false;
  rc = PatientlyAtStart(wait, [&] { return QueryText(a.db, "PRAGMA journal_mode=WAL", &mode, &got); });
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot read");
  if (mode != "wal") {
    // Still durable with a rollback journal, only slower per write.
    Log::Error("store {}: write-ahead log unavailable (journal mode '{}'), writes will be slower",
               path, mode);
  }
  rc = Exec(a.db, "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot configure");
  // Checkpoints happen at open, in Checkpoint() and on close only.
  sqlite3_wal_autocheckpoint(a.db, 0);

  // Reading every row does not visit every part of every page: damage there (a broken free
  // space list on the last page) would only show at the next write to it, and fail every one.
  std::vector<std::string> problems;
  rc = PatientlyAtStart(wait, [&] {
    problems.clear();
    return QueryLines(a.db, "PRAGMA quick_check", &problems);
  });
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot check");
  for (std::string line : problems) {
    // SQLite heads the first page-level problem with the database's name.
    if (const std::string head = "*** in database main ***\n"; line.rfind(head, 0) == 0) line.erase(0, head.size());
    if (line != "ok" && !IsRowProblem(line)) {
      return NotAStore(a, std::string("cannot check: ") + sqlite3_errstr(SQLITE_CORRUPT) + " (" + line + ")");
    }
  }

  // Looking for the table and making it is one transaction, so two copies started at once
  // cannot both make it. A file that refuses writes is no store for us: set aside like damage.
  rc = PatientlyAtStart(wait, [&] { return Exec(a.db, "BEGIN IMMEDIATE"); });
  bool writing = rc == SQLITE_OK;
  if (rc == SQLITE_READONLY) return NotAStore(a, "it cannot be written to: " + Describe(a.db, rc));
  if (!writing && (rc & 0xff) != SQLITE_BUSY) return Fail(a, rc, "cannot write");
  a.locked = !writing;

  std::string schema;
  rc = QueryText(a.db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", &schema, &got);
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot read its schema");
  const bool created = !got;
  if (created) {
    std::string count;
    rc = QueryText(a.db, "SELECT count(*) FROM sqlite_schema", &count, &got);
    if (rc != SQLITE_OK) return Fail(a, rc, "cannot read its schema");
    if (count != "0") return NotAStore(a, "it is a database of another program (no key-value table)");
    if (!writing) return Fail(a, SQLITE_BUSY, "cannot create the key-value table");
    rc = Exec(a.db, std::string("CREATE TABLE IF NOT EXISTS ") + kTable);
    if (rc != SQLITE_OK) return Fail(a, rc, "cannot create the key-value table");
  } else if (schema != TableSchema()) {
    return NotAStore(a, "its key-value table has a different layout");
  }

  std::string identity;
  rc = QueryText(a.db, "PRAGMA user_version", &identity, &got);
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot read its header");
  a.identity = static_cast<int32_t>(std::strtol(identity.c_str(), nullptr, 10));
  if (writing) {
    // Written even when already set: taking the lock alone does not show that the file takes
    // writes (its header may ask for a newer format), a write does.
    const int32_t stored = a.identity;
    if (a.identity == 0) a.identity = NewIdentity();
    rc = Exec(a.db, "PRAGMA user_version = " + std::to_string(a.identity));
    if (rc == SQLITE_READONLY) return NotAStore(a, "it cannot be written to: " + Describe(a.db, rc));
    if (rc == SQLITE_OK) rc = Exec(a.db, "COMMIT");
    if (rc != SQLITE_OK) {
      // A full disk at start: an existing store still reads, and its writes wait in memory.
      if (!sqlite3_get_autocommit(a.db)) Exec(a.db, "ROLLBACK");
      if (created) return Fail(a, rc, "cannot create the key-value table");
      a.identity = stored;
      writing = false;
    }
  }

  rc = LoadRows(a.db, &a.rows, &a.badRows);
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot read its values");

  rc = sqlite3_prepare_v3(a.db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &a.upsert, nullptr);
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot prepare writes");
  sqlite3_busy_timeout(a.db, kWriteWaitMs);
  // Fold in whatever a killed run left in the log, so the log starts afresh under our mark.
  if (writing) sqlite3_wal_checkpoint_v2(a.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  a.outcome = Outcome::Ok;
  return a;
}

bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

std::string LocalStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// A name `<base>` or `<base>-n` under which none of `suffixes` is taken yet.
bool FreeName(const std::string& base, std::initializer_list<const char*> suffixes, std::string* name,
              std::string* error) {
  std::string target = base;
  for (int n = 2;; ++n) {
    bool taken = false;
    for (const char* suffix : suffixes) taken = taken || Exists(target + suffix);
    if (!taken) break;
    if (n > 1000) {
      *error = "no free name next to " + base;
      return false;
    }
    target = base + "-" + std::to_string(n);
  }
  *name = target;
  return true;
}

// Renames `path` and its -wal/-shm companions to a free `<path>.corrupt-<stamp>[-n]`. The write
// log must go too: left behind, SQLite could replay it into the fresh file.
bool MoveAside(const std::string& path, std::string* movedTo, std::string* error) {
  std::string target;
  if (!FreeName(path + ".corrupt-" + LocalStamp(), {"", "-wal", "-shm"}, &target, error)) return false;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string from = path + suffix;
    if (!Exists(from)) continue;
    if (std::rename(from.c_str(), (target + suffix).c_str()) != 0) {
      *error = "cannot rename " + from + ": " + std::strerror(errno);
      return false;
    }
  }
  *movedTo = target;
  return true;
}

// ---- the write log left beside the file at open

uint32_t Be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// SQLite's write-log checksum: two running sums over pairs of 32-bit words, read in the byte
// order the log's magic number names.
void LogChecksum(bool bigEndian, const unsigned char* data, size_t size, uint32_t sums[2]) {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    const uint32_t x0 = bigEndian ? Be32(data + i) : __builtin_bswap32(Be32(data + i));
    const uint32_t x1 = bigEndian ? Be32(data + i + 4) : __builtin_bswap32(Be32(data + i + 4));
    sums[0] += x0 + sums[1];
    sums[1] += x1 + sums[0];
  }
}

// The header identities carried by the frames SQLite would replay from `log` (valid, up to the
// last commit), one per frame of page 1; `frames` counts all of them.
void ReplayedIdentities(const std::string& log, std::vector<int32_t>* identities, size_t* frames) {
  constexpr size_t kHeader = 32, kFrameHeader = 24;
  *frames = 0;
  const auto* b = reinterpret_cast<const unsigned char*>(log.data());
  if (log.size() < kHeader) return;
  const uint32_t magic = Be32(b);
  if (magic != 0x377f0682 && magic != 0x377f0683) return;
  const bool bigEndian = magic & 1;
  const uint32_t pageSize = Be32(b + 8);
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return;
  uint32_t sums[2] = {0, 0};
  LogChecksum(bigEndian, b, 24, sums);
  if (sums[0] != Be32(b + 24) || sums[1] != Be32(b + 28)) return;

  std::vector<int32_t> pending;
  size_t pendingFrames = 0;
  for (size_t at = kHeader; at + kFrameHeader + pageSize <= log.size(); at += kFrameHeader + pageSize) {
    const unsigned char* f = b + at;
    if (Be32(f + 8) != Be32(b + 16) || Be32(f + 12) != Be32(b + 20)) break;  // salts of an older log
    LogChecksum(bigEndian, f, 8, sums);
    LogChecksum(bigEndian, f + kFrameHeader, pageSize, sums);
    if (sums[0] != Be32(f + 16) || sums[1] != Be32(f + 20)) break;
    ++pendingFrames;
    if (Be32(f) == 1) pending.push_back(static_cast<int32_t>(Be32(f + kFrameHeader + 60)));
    if (Be32(f + 4) != 0) {  // a commit: everything so far is replayed
      identities->insert(identities->end(), pending.begin(), pending.end());
      *frames += pendingFrames;
      pending.clear();
      pendingFrames = 0;
    }
  }
}

// True when another process has the store open: each connection holds a read lock on the
// shared-memory index's "dead man switch" byte while it is open.
bool InUseElsewhere(const std::string& shm) {
  constexpr off_t kLiveConnectionByte = 128;
  const int fd = ::open(shm.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLiveConnectionByte;
  lock.l_len = 1;
  // When locks cannot be asked about, leave the log alone, as SQLite would.
  const bool inUse = ::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
  ::close(fd);
  return inUse;
}

// SQLite pairs a database with its write log by file name alone, so a log left beside the file
// by another store (a file swapped in from a backup, a copy) would be replayed over the
// player's values. Every log this store writes carries the file's identity in a frame of page
// 1 (see Flush); a log that would replay frames without it is renamed, unapplied. Files
// without an identity (made before it existed) and logs of a running copy are left alone.
bool SetAsideForeignLog(const std::string& path, std::string* error) {
  const std::string wal = path + "-wal";
  struct stat st;
  if (::stat(wal.c_str(), &st) != 0 || st.st_size <= 32) return true;
  if (InUseElsewhere(path + "-shm")) return true;

  std::ifstream db(path, std::ios::binary);
  char header[100] = {};
  if (!db.read(header, sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0) return true;
  const auto identity = static_cast<int32_t>(Be32(reinterpret_cast<unsigned char*>(header) + 60));
  if (identity == 0) return true;

  std::ifstream in(wal, std::ios::binary);
  const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<int32_t> identities;
  size_t frames = 0;
  ReplayedIdentities(log, &identities, &frames);
  if (frames == 0) return true;  // nothing would be replayed
  bool ours = !identities.empty();
  for (int32_t id : identities) ours = ours && id == identity;
  if (ours) return true;

  std::string target;
  if (!FreeName(wal + ".foreign-" + LocalStamp(), {""}, &target, error)) return false;
  if (std::rename(wal.c_str(), target.c_str()) != 0) {
    *error = "cannot rename " + wal + ": " + std::strerror(errno);
    return false;
  }
  Log::Error("store file {}: its write log ({} changed pages) came from another store; moved it to {} "
             "without applying it",
             path, frames, target);
  return true;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;

  std::string logError;
  if (!SetAsideForeignLog(path, &logError)) {
    *error = "store file " + path + " has a write log from another store that could not be moved aside (" +
             logError + ")";
    return nullptr;
  }
  Attempt a = TryOpen(path);
  if (a.outcome == Outcome::NotAStore) {
    std::string movedTo;
    std::string moveError;
    if (!MoveAside(path, &movedTo, &moveError)) {
      *error = "store file " + path + " is unusable (" + a.reason + ") and could not be moved aside (" +
               moveError + ")";
      return nullptr;
    }
    Log::Error("store file {} was unusable ({}); moved it to {} and started a fresh store", path,
               a.reason, movedTo);
    a = TryOpen(path);
  }
  if (a.outcome != Outcome::Ok) {
    *error = "store file " + path + ": " + a.reason;
    CloseUntouched(a);
    return nullptr;
  }

  if (!a.badRows.empty()) {
    std::string shown;
    for (size_t i = 0; i < a.badRows.size() && i < 5; ++i) shown += (i ? ", " : "") + a.badRows[i];
    Log::Error("store {}: {} stored values break the table's rules (not a 32-bit integer or a text) and read as "
               "absent: {}",
               path, a.badRows.size(), shown);
  }
  if (a.locked) {
    Log::Error("store {} is still locked by another program after {} s; playing on, and changes are kept "
               "in memory until it lets go",
               path, kStartWaitMs / 1000);
  }
  std::unique_ptr<SqliteStore> store(new SqliteStore(path, a.db, a.upsert, a.identity));
  for (Row& row : a.rows) {
    if (auto* i = std::get_if<int32_t>(&row.value)) {
      store->values.SetInt(row.key, *i);
    } else {
      store->values.SetString(row.key, std::get<std::string>(row.value));
    }
  }
  return store;
}

SqliteStore::SqliteStore(std::string path, sqlite3* db, sqlite3_stmt* upsert, int32_t identity)
    : path(std::move(path)), db(db), upsert(upsert), identity(identity) {}

SqliteStore::~SqliteStore() {
  if (!Retry(kCloseWaitMs)) {
    Log::Error("store {}: {} values written this run could not be saved", path, unsaved.size());
  }
  sqlite3_finalize(upsert);
  // The last connection to close folds the write log into the file.
  sqlite3_close_v2(db);
}

int SqliteStore::GetInt(const std::string& key) const { return values.GetInt(key); }

std::string SqliteStore::GetString(const std::string& key) const { return values.GetString(key); }

bool SqliteStore::HasKey(const std::string& key) const { return values.HasKey(key); }

void SqliteStore::SetInt(const std::string& key, int32_t value) {
  values.SetInt(key, value);
  Write(key, Value(value));
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
  values.SetString(key, value);
  Write(key, Value(value));
}

int SqliteStore::StepUpsert(const std::string& key, const Value& value) {
  sqlite3_reset(upsert);
  // std::string::data() is never null, so an empty key or value binds as '' rather than NULL.
  sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const int32_t* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int64(upsert, 2, *i);
    sqlite3_bind_null(upsert, 3);
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_null(upsert, 2);
    sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  int rc = sqlite3_step(upsert);
  sqlite3_reset(upsert);
  sqlite3_clear_bindings(upsert);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int SqliteStore::Flush(std::string* why) {
  if (unsaved.empty()) return SQLITE_OK;
  // The first write into a fresh log also rewrites the header, so the log's first commit
  // carries page 1 with this file's identity (see SetAsideForeignLog).
  const bool mark = markLog && identity != 0;
  int rc = SQLITE_OK;
  if (unsaved.size() == 1 && !mark) {
    rc = StepUpsert(unsaved.begin()->first, unsaved.begin()->second);
  } else {
    rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && mark) rc = Exec(db, "PRAGMA user_version = " + std::to_string(identity));
    for (auto it = unsaved.begin(); rc == SQLITE_OK && it != unsaved.end(); ++it) {
      rc = StepUpsert(it->first, it->second);
    }
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
  }
  if (rc != SQLITE_OK) {
    // Described before the rollback, which would replace SQLite's message.
    if (why) *why = Describe(db, rc);
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    return rc;
  }
  unsaved.clear();
  markLog = markLog && !mark;
  return SQLITE_OK;
}

bool SqliteStore::Retry(int waitMs) {
  if (unsaved.empty()) return true;
  sqlite3_busy_timeout(db, waitMs);
  const std::size_t count = unsaved.size();
  const bool saved = Flush(nullptr) == SQLITE_OK;
  // While saving fails, later writes try once without waiting, so no frame stalls on a lock.
  sqlite3_busy_timeout(db, saved ? kWriteWaitMs : 0);
  if (saved) Log::Info("store {}: saved {} values that had failed to save earlier", path, count);
  return saved;
}

void SqliteStore::Write(const std::string& key, const Value& value) {
  if (!unsaved.empty()) {
    unsaved.insert_or_assign(key, value);
    Retry(0);
    return;
  }
  unsaved.insert_or_assign(key, value);
  std::string why;
  if (Flush(&why) == SQLITE_OK) return;
  sqlite3_busy_timeout(db, 0);
  // One line per run of failures: a full disk would otherwise log every write of every frame.
  Log::Error("store {}: saving key '{}' failed ({}); it is kept in memory for this run and will be "
             "saved again later",
             path, key, why);
}

void SqliteStore::Checkpoint() {
  // A scene load may wait a little longer for a lock than a write in play does.
  if (!Retry(kWriteWaitMs)) return;
  int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  markLog = true;
  // Busy means another connection is reading; the log is simply folded in at the next call.
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
    Log::Error("store {}: checkpoint failed ({})", path, Describe(db, rc));
  }
}

}  // namespace rb
