#pragma once
// Finds the live pair record of two colliders by their indices: open addressing keyed by the
// index pair, so lookups never depend on pointer values and the table never allocates once it
// has grown to the number of live pairs.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rb::physics {

class PairTable {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  /// The value stored for the unordered pair {a, b} (both non-zero), or kNone.
  uint32_t Find(uint32_t a, uint32_t b) const;
  /// Stores `value` for {a, b}; the pair must not be present yet.
  void Insert(uint32_t a, uint32_t b, uint32_t value);
  /// Forgets {a, b}; absent pairs are ignored.
  void Erase(uint32_t a, uint32_t b);
  size_t Size() const { return size_; }

 private:
  struct Slot {
    uint64_t key = 0;  // 0: empty (collider index 0 is never used)
    uint32_t value = kNone;
  };
  static uint64_t Key(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
  }
  size_t Home(uint64_t key) const {
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    key ^= key >> 29;
    return static_cast<size_t>(key) & (slots_.size() - 1);
  }
  void Grow();

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

}  // namespace rb::physics
