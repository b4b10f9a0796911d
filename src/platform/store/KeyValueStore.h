#pragma once
// The persistent key-value store every game behaviour reads and writes its saved state through.
#include <cstddef>
#include <cstdint>
#include <string>

namespace rb {

/// Values are 32-bit signed integers or strings under case-sensitive keys. A key holds one value
/// of one type: the last write wins, whatever its type, and a read of the other type yields that
/// type's default (0 or ""). Every write is visible to every later read. Nothing is ever deleted.
/// Implementations are not thread-safe: use a store from the main thread only.
class KeyValueStore {
 public:
  KeyValueStore() = default;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;
  virtual ~KeyValueStore() = default;

  /// The integer stored under `key`; 0 when absent or when the key holds a string.
  virtual int GetInt(const std::string& key) const = 0;
  /// The string stored under `key`; empty when absent or when the key holds an integer.
  virtual std::string GetString(const std::string& key) const = 0;
  /// True when `key` holds a value of either type.
  virtual bool HasKey(const std::string& key) const = 0;
  /// Stores `value` under `key`, replacing any value of either type.
  virtual void SetInt(const std::string& key, int32_t value) = 0;
  /// Stores `value` under `key`, replacing any value of either type.
  virtual void SetString(const std::string& key, const std::string& value) = 0;

  /// Housekeeping that may take milliseconds (folding the write log into the file). The engine
  /// calls it at scene loads, never in the middle of play. Writes are durable without it.
  virtual void Checkpoint() {}

  /// Values written this run that have not reached lasting storage yet (a full disk, a file
  /// locked by another program); they stay readable and are saved again later. 0 for a store
  /// that keeps nothing beyond the run.
  virtual std::size_t UnsavedCount() const { return 0; }
};

}  // namespace rb
