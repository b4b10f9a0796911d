#pragma once
// One ranking entry: stands for one fish and compares by level, highest first. The entry keeps
// the fish's name and level in a record the fish writes to, so an entry whose fish is gone
// still reports its last name and level without touching the destroyed object.
#include <memory>
#include <string>

#include "platform/core/Object.h"

namespace rb {

class Stats;

/// What the ranking reads of a fish; shared between the fish and its entries.
struct FishRecord {
  std::string playerName;
  float level = 0;
  bool isPlayer = false;
};

class SortableRank {
 public:
  explicit SortableRank(Stats& stats) { Point(stats); }
  virtual ~SortableRank() = default;

  /// Makes this entry stand for `stats`.
  void Point(Stats& stats);
  /// 1 when the other's level is higher, -1 when lower, 0 when equal; NaN equals everything.
  virtual int CompareTo(const SortableRank& other) const;

  /// The fish, or none once it is destroyed.
  Ref<Stats> characterStats;
  const FishRecord& record() const { return *record_; }

 private:
  std::shared_ptr<FishRecord> record_;
};

}  // namespace rb
