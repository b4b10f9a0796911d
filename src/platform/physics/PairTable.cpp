#include "platform/physics/PairTable.h"

namespace rb::physics {

uint32_t PairTable::Find(uint32_t a, uint32_t b) const {
  if (slots_.empty()) return kNone;
  uint64_t key = Key(a, b);
  size_t mask = slots_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    if (slots_[i].key == key) return slots_[i].value;
    if (slots_[i].key == 0) return kNone;
  }
}

void PairTable::Insert(uint32_t a, uint32_t b, uint32_t value) {
  if ((size_ + 1) * 2 > slots_.size()) Grow();
  uint64_t key = Key(a, b);
  size_t mask = slots_.size() - 1;
  size_t i = Home(key);
  while (slots_[i].key != 0) i = (i + 1) & mask;
  slots_[i] = {key, value};
  ++size_;
}

void PairTable::Erase(uint32_t a, uint32_t b) {
  if (slots_.empty()) return;
  uint64_t key = Key(a, b);
  size_t mask = slots_.size() - 1;
  size_t i = Home(key);
  while (slots_[i].key != key) {
    if (slots_[i].key == 0) return;
    i = (i + 1) & mask;
  }
  // Backward-shift deletion: pull later members of the probe run into the hole so that no
  // tombstones pile up over a long match.
  for (size_t j = (i + 1) & mask;; j = (j + 1) & mask) {
    if (slots_[j].key == 0) break;
    size_t home = Home(slots_[j].key);
    // Move slot j into the hole at i when its home does not lie in (i, j].
    bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (!between) {
      slots_[i] = slots_[j];
      i = j;
    }
  }
  slots_[i] = Slot{};
  --size_;
}

void PairTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  size_ = 0;
  size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.key == 0) continue;
    size_t i = Home(s.key);
    while (slots_[i].key != 0) i = (i + 1) & mask;
    slots_[i] = s;
    ++size_;
  }
}

}  // namespace rb::physics
