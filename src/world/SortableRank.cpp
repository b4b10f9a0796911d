#include "world/SortableRank.h"

#include "fish/Stats.h"

namespace rb {

void SortableRank::Point(Stats& stats) {
  characterStats = &stats;
  record_ = stats.record();
}

int SortableRank::CompareTo(const SortableRank& other) const {
  float mine = record_->level, theirs = other.record_->level;
  if (theirs > mine) return 1;
  if (theirs < mine) return -1;
  return 0;  // equal, or a NaN on either side
}

}  // namespace rb
