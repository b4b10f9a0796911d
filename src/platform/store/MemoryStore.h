#pragma once
// A store that lives only in memory: for tests, and as the value cache of the file-backed store.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/store/KeyValueStore.h"

namespace rb {

/// Map-backed `KeyValueStore` with the same type rule as the persistent one (last write wins).
/// Nothing survives the object.
class MemoryStore final : public KeyValueStore {
 public:
  int GetInt(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return 0;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : 0;
  }

  std::string GetString(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return {};
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
  }

  bool HasKey(const std::string& key) const override { return values.contains(key); }

  void SetInt(const std::string& key, int32_t value) override { values.insert_or_assign(key, value); }

  void SetString(const std::string& key, const std::string& value) override {
    values.insert_or_assign(key, value);
  }

  /// Number of keys held (either type).
  std::size_t Size() const { return values.size(); }

 private:
  std::unordered_map<std::string, std::variant<int32_t, std::string>> values;
};

}  // namespace rb
