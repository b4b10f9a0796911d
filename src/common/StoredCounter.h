#pragma once
// Stored counters grow for the whole life of an installation; the store holds 32-bit integers,
// so every read-add-write goes through here and stops at the limit instead of wrapping.
#include <cstdint>
#include <limits>
#include <string>

#include "platform/store/KeyValueStore.h"

namespace rb {

/// `a + b` clamped to [`floor`, INT32_MAX]; `floor` defaults to INT32_MIN.
constexpr int32_t SaturatedSum(int64_t a, int64_t b, int32_t floor = std::numeric_limits<int32_t>::min()) {
  const int64_t sum = a + b;
  if (sum < floor) return floor;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(sum);
}

/// Adds `delta` to the integer under `key` (0 when absent), clamped as `SaturatedSum`; returns
/// the value now stored.
inline int32_t AddToStored(KeyValueStore& store, const std::string& key, int64_t delta,
                           int32_t floor = std::numeric_limits<int32_t>::min()) {
  const int32_t value = SaturatedSum(store.GetInt(key), delta, floor);
  store.SetInt(key, value);
  return value;
}

}  // namespace rb
