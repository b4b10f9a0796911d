#pragma once
// The ranking board of the play screen: names and levels of the leading fish, the player in
// green, the boss in red.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace rb {

class Text;
class SortableRank;

class LeaderBoard : public Behaviour {
 public:
  std::vector<Ref<Text>> rankNameList;
  std::vector<Ref<Text>> rankScoreList;

  /// Writes the first rows of the sorted `list`; with `isPlayerLast` the last row goes to the
  /// player when the player is not among the rows shown.
  void UpdateList(const std::vector<SortableRank*>& list, bool isPlayerLast);

  /// A level as the board shows it ("F0" of the single-precision value).
  static std::string FormatF0(float level);
};

}  // namespace rb
