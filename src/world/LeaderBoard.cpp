#include "world/LeaderBoard.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/Text.h"
#include "world/SortableRank.h"

namespace rb {
namespace {
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

void Write(const Ref<Text>& label, const std::string& s, Color c) {
  if (Text* t = label.Get()) {
    t->text = s;
    t->color = c;
  }
}
}  // namespace

std::string LeaderBoard::FormatF0(float level) {
  if (std::isnan(level)) return "NaN";
  if (std::isinf(level)) return level > 0 ? "Infinity" : "-Infinity";
  // Seven significant digits of the float, then to the nearest whole number, halves away from
  // zero (2.5 shows 3).
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", double(level));
  double seven = std::strtod(buf, nullptr);
  double whole = std::round(seven);
  if (whole == 0) whole = 0;  // no "-0"
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  return buf;
}

void LeaderBoard::UpdateList(const std::vector<SortableRank*>& list, bool isPlayerLast) {
  bool playerNeedsRow = isPlayerLast;
  const size_t rows = rankNameList.size();
  const SortableRank* player = nullptr;
  for (const SortableRank* e : list)
    if (e && e->record().isPlayer) player = e;
  for (size_t i = 0; i < rows; ++i) {
    const Ref<Text> noLabel;
    const Ref<Text>& score = i < rankScoreList.size() ? rankScoreList[i] : noLabel;
    if (i >= list.size() || !list[i]) continue;
    const FishRecord& r = list[i]->record();
    Color c = kWhite;
    if (r.isPlayer) {
      c = kGreen;
      playerNeedsRow = false;
    } else if (r.playerName == "Boss") {
      c = kRed;
    }
    Write(rankNameList[i], r.playerName, c);
    Write(score, FormatF0(r.level), c);
  }
  if (playerNeedsRow && rows > 0 && player) {
    const FishRecord& r = player->record();
    Write(rankNameList[rows - 1], r.playerName, kGreen);
    if (rows - 1 < rankScoreList.size()) Write(rankScoreList[rows - 1], FormatF0(r.level), kGreen);
  }
}

}  // namespace rb
