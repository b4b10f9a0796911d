#include "platform/store/SqliteStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace rb {
namespace {

// The exact text SQLite keeps in sqlite_schema for our table; any other text means the file was
// made by something else. The CHECKs let the file itself refuse a value we could not read back.
constexpr const char* kCreateTable =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, ivalue INTEGER, svalue TEXT, "
    "CHECK ((ivalue IS NULL) <> (svalue IS NULL)), "
    "CHECK (ivalue BETWEEN -2147483648 AND 2147483647)) STRICT, WITHOUT ROWID";

constexpr const char* kUpsert =
    "INSERT INTO kv (key, ivalue, svalue) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET ivalue = excluded.ivalue, svalue = excluded.svalue";

// Long enough to ride out a brief lock by a backup tool; a second running game still fails fast.
constexpr int kBusyTimeoutMs = 1000;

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
  std::vector<Row> rows;
};

bool IsDamaged(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite's own words, plus the system's reason when there is one: "disk I/O error" alone does
// not tell a full disk from a failing one.
std::string Describe(sqlite3* db, int rc) {
  std::string text = db && sqlite3_extended_errcode(db) == rc ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (int sysErr = db ? sqlite3_system_errno(db) : 0; sysErr != 0) {
    text += std::string(" (") + std::strerror(sysErr) + ")";
  }
  return text;
}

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

// Runs a statement that returns at most one text cell (pragmas, schema lookups).
int QueryText(sqlite3* db, const char* sql, std::string* out, bool* gotRow) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  *gotRow = rc == SQLITE_ROW;
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    *out = text ? reinterpret_cast<const char*>(text) : "";
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

// Column bytes as a string; SQLite hands back a null pointer for an empty value.
std::string ColumnString(sqlite3_stmt* stmt, int column) {
  const char* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
  int size = sqlite3_column_bytes(stmt, column);
  return bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
}

int LoadRows(sqlite3* db, std::vector<Row>* rows) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, ivalue, svalue FROM kv", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Row row;
    row.key = ColumnString(stmt, 0);
    if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
      row.value = static_cast<int32_t>(sqlite3_column_int64(stmt, 1));
    } else {
      row.value = ColumnString(stmt, 2);
    }
    rows->push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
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

Attempt TryOpen(const std::string& path) {
  Attempt a;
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
  sqlite3_busy_timeout(a.db, kBusyTimeoutMs);

  // The first statement reads the header: this is where a file of garbage shows itself.
  std::string mode;
  bool got = false;
  rc = QueryText(a.db, "PRAGMA journal_mode=WAL", &mode, &got);
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot read");
  if (mode != "wal") {
    // Still durable with a rollback journal, only slower per write.
    Log::Error("store {}: write-ahead log unavailable (journal mode '{}'), writes will be slower",
               path, mode);
  }
  rc = sqlite3_exec(a.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot configure");
  // Checkpoints happen in Checkpoint() only, at scene loads.
  sqlite3_wal_autocheckpoint(a.db, 0);

  std::string schema;
  rc = QueryText(a.db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", &schema,
                 &got);
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot read its schema");
  if (!got) {
    std::string count;
    rc = QueryText(a.db, "SELECT count(*) FROM sqlite_schema", &count, &got);
    if (rc != SQLITE_OK) return Fail(a, rc, "cannot read its schema");
    if (count != "0") return NotAStore(a, "it is a database of another program (no key-value table)");
    rc = sqlite3_exec(a.db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(a, rc, "cannot create the key-value table");
  } else if (schema != kCreateTable) {
    return NotAStore(a, "its key-value table has a different layout");
  }

  rc = LoadRows(a.db, &a.rows);
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot read its values");

  rc = sqlite3_prepare_v3(a.db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &a.upsert, nullptr);
  if (rc != SQLITE_OK) return Fail(a, rc, "cannot prepare writes");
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

// Renames `path` and its -wal/-shm companions to a free `<path>.corrupt-<stamp>[-n]`. The write
// log must go too: left behind, SQLite could replay it into the fresh file.
bool MoveAside(const std::string& path, std::string* movedTo, std::string* error) {
  const std::string base = path + ".corrupt-" + LocalStamp();
  std::string target = base;
  for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n) {
    if (n > 1000) {
      *error = "no free name next to " + base;
      return false;
    }
    target = base + "-" + std::to_string(n);
  }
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

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;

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

  std::unique_ptr<SqliteStore> store(new SqliteStore(path, a.db, a.upsert));
  for (Row& row : a.rows) {
    if (auto* i = std::get_if<int32_t>(&row.value)) {
      store->values.SetInt(row.key, *i);
    } else {
      store->values.SetString(row.key, std::get<std::string>(row.value));
    }
  }
  return store;
}

SqliteStore::SqliteStore(std::string path, sqlite3* db, sqlite3_stmt* upsert)
    : path(std::move(path)), db(db), upsert(upsert) {}

SqliteStore::~SqliteStore() {
  RetryUnsaved();
  if (!unsaved.empty()) {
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

void SqliteStore::Write(const std::string& key, const Value& value) {
  const bool wasFailing = !unsaved.empty();
  int rc = StepUpsert(key, value);
  if (rc == SQLITE_OK) {
    unsaved.erase(key);
    if (wasFailing) RetryUnsaved();
    return;
  }
  unsaved.insert_or_assign(key, value);
  // One line per run of failures: a full disk would otherwise log every write of every frame.
  if (!wasFailing) {
    Log::Error("store {}: saving key '{}' failed ({}); it is kept in memory for this run and will be "
               "saved again later",
               path, key, Describe(db, rc));
  }
}

void SqliteStore::RetryUnsaved() {
  if (unsaved.empty()) return;
  const std::size_t before = unsaved.size();
  for (auto it = unsaved.begin(); it != unsaved.end();) {
    if (StepUpsert(it->first, it->second) != SQLITE_OK) return;
    it = unsaved.erase(it);
  }
  Log::Info("store {}: saved {} values that had failed to save earlier", path, before);
}

void SqliteStore::Checkpoint() {
  RetryUnsaved();
  int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  // Busy means another connection is reading; the log is simply folded in at the next call.
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
    Log::Error("store {}: checkpoint failed ({})", path, Describe(db, rc));
  }
}

}  // namespace rb
