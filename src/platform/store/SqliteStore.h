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
/// full, I/O error) logs one error line, stays visible for the rest of the run and is tried again
/// at the next successful write, at `Checkpoint()` and on close.
///
/// The write log is folded into the file only by `Checkpoint()` (and on close), so a write never
/// stalls for a checkpoint mid-play. Main thread only; one open store per file.
class SqliteStore final : public KeyValueStore {
 public:
  /// Opens or creates the store at `path`. A damaged file or one that is not a store (not a
  /// database, corrupt pages, foreign tables, a different table layout) is renamed, with its
  /// -wal and -shm files, to `<path>.corrupt-<YYYYmmdd-HHMMSS>` (a suffix -2, -3 ... keeps it
  /// unique), one error line says so, and a fresh store is opened. Returns null and sets
  /// `*error` (when given) to a message naming the file and the reason when the file can be
  /// neither opened nor set aside (missing or read-only directory, file locked by another
  /// process).
  static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string* error);

  /// Saves values that earlier failed to reach the file, then closes it.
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

  /// Values written this run that SQLite has refused so far (kept in memory only).
  std::size_t UnsavedCount() const { return unsaved.size(); }

 private:
  using Value = std::variant<int32_t, std::string>;

  SqliteStore(std::string path, sqlite3* db, sqlite3_stmt* upsert);
  void Write(const std::string& key, const Value& value);
  int StepUpsert(const std::string& key, const Value& value);
  void RetryUnsaved();

  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  MemoryStore values;
  std::unordered_map<std::string, Value> unsaved;
};

}  // namespace rb
