#pragma once
// The store the game runs on: one SQLite file, with every value also held in memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rb {

/// `KeyValueStore` in a SQLite file (write-ahead log, one STRICT table, integers and strings kept
/// apart, so "007" reads back as "007" and never as 7).
///
/// Type rule: a key holds one value; the last write wins whatever its type, and a read of the
/// other type yields the default (0 or "").
///
/// Durability: every write reaches SQLite before the call returns and survives a killed process
/// (not a power cut). Reads are served from memory. A write SQLite refuses at run time (disk
/// full, I/O error, the file locked by another program) logs one error line, stays visible for
/// the rest of the run and is tried again at the next write, at `Checkpoint()` and on close.
///
/// The write log is folded into the file only at open, by `Checkpoint()` and on close, so a write
/// never stalls for a checkpoint mid-play. Each store file carries a random identity in its
/// header, and the first frame of every fresh write log it makes carries it too, so a write log
/// left by another store is recognised and never replayed over this one.
///
/// Main thread only. One open store per file in a process: the open-time look at the write log
/// uses plain file locks, which another connection to the same file in the same process would
/// lose. Other processes on the same file are fine.
class SqliteStore final : public KeyValueStore {
 public:
  /// Opens or creates the store at `path`.
  ///
  /// A damaged file or one that is not a store (not a database, corrupt pages found by a quick
  /// check, an unsupported format, a header that forbids writing, foreign tables, a different
  /// table layout) is renamed, with its -wal and -shm files, to
  /// `<path>.corrupt-<YYYYmmdd-HHMMSS>` (a suffix -2, -3 ... keeps it unique), one error line
  /// says so, and a fresh store is opened. A write log that belongs to another store is renamed
  /// to `<path>-wal.foreign-<stamp>` unapplied, with one error line. A row that breaks the
  /// table's rules (a value beyond 32 bits) reads as absent, with one error line.
  ///
  /// Another program holding the write lock is waited for, up to two seconds, with one line
  /// saying so; if it still holds it, the store opens for reading and keeps its writes until the
  /// lock is free (a new file cannot be made so and fails).
  ///
  /// Returns null and sets `*error` (when given) to a message naming the file and the reason
  /// when the file can be neither opened nor set aside (missing or read-only directory or file,
  /// a new file locked by another program).
  static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string* error);

  /// Saves values that earlier failed to reach the file (waiting up to a second for a lock),
  /// then closes it.
  ~SqliteStore() override;

  int GetInt(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;
  bool HasKey(const std::string& key) const override;
  void SetInt(const std::string& key, int32_t value) override;
  void SetString(const std::string& key, const std::string& value) override;

  /// Retries failed writes, then folds the write log into the file and truncates it. May take
  /// tens of milliseconds: call at scene loads.
  void Checkpoint() override;

  /// The file this store was opened on.
  const std::string& Path() const { return path; }

  std::size_t UnsavedCount() const override { return unsaved.size(); }

 private:
  using Value = std::variant<int32_t, std::string>;

  SqliteStore(std::string path, sqlite3* db, sqlite3_stmt* upsert, int32_t identity);
  void Write(const std::string& key, const Value& value);
  int StepUpsert(const std::string& key, const Value& value);
  // Saves every unsaved value in one transaction; on failure keeps them and sets `*why`.
  int Flush(std::string* why);
  // Flush, waiting up to `waitMs` for a lock; logs what it saved.
  bool Retry(int waitMs);

  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  // The identity written into the header; 0 when it could not be given one.
  int32_t identity = 0;
  // The write log may have been restarted since the identity was last written into it.
  bool markLog = true;
  MemoryStore values;
  std::unordered_map<std::string, Value> unsaved;
};

}  // namespace rb
