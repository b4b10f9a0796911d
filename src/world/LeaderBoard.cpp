/*
 * Turns the sorted ranking into coloured rows of text. UpdateList reads each entry's record, picks
 * a colour, gets the digits from FormatF0 and sets the labels through Write. Name and score labels
 * pair up by index, and the number of name labels sets the number of rows.
 */
#include "world/LeaderBoard.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  // Catches negative zero too, so no sign is shown for it.
  if (level == 0) return "0";
  // Seven significant digits of the float, then to the nearest whole number; both steps take
  // halves away from zero (2.5 shows 3, 12345665 shows 12345670). printf alone would round an
  // exact half at the seventh digit to even.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16e", std::fabs(double(level)));  // d.dddddddddddddddde±x
  long long m = 0;
  for (int i = 0, n = 0; n < 7; ++i) {
    if (buf[i] == '.') continue;
    m = m * 10 + (buf[i] - '0');
    ++n;
  }
  int e = std::atoi(std::strchr(buf, 'e') + 1);
  if (buf[8] >= '5') ++m;  // buf[8] is the eighth significant digit
  // Rounding 9999999 up makes an eighth digit; m goes back to seven and the exponent takes the
  // carry.
  if (m == 10'000'000) {
    m = 1'000'000;
    ++e;
  }
  // The value is m × 10^(e − 6).
  long long whole = 0;
  int zeros = 0;
  if (e >= 6) {
    whole = m;
    zeros = e - 6;
  } else if (e == -1) {
    // Below one, only the first digit matters: 0.49999997 has become m = 5000000 above and gives
    // 1. Smaller exponents leave 0.
    whole = m >= 5'000'000 ? 1 : 0;
  } else if (e >= 0) {
    long long unit = 1;
    for (int i = 0; i < 6 - e; ++i) unit *= 10;
    whole = m / unit + (2 * (m % unit) >= unit ? 1 : 0);
  }
  char out[64];
  // The sign is dropped when the result is 0, so -0.3 shows "0", not "-0".
  int n = std::snprintf(out, sizeof out, "%s%lld", level < 0 && whole != 0 ? "-" : "", whole);
  for (; zeros > 0 && n + 1 < int(sizeof out); --zeros) out[n++] = '0';
  out[n] = '\0';
  return out;
}

void LeaderBoard::UpdateList(const std::vector<SortableRank*>& list, bool isPlayerLast) {
  bool playerNeedsRow = isPlayerLast;
  const size_t rows = rankNameList.size();
  const SortableRank* player = nullptr;
  // Looks through the whole list, since the player may rank below the last row.
  for (const SortableRank* e : list)
    if (e && e->record().isPlayer) player = e;
  for (size_t i = 0; i < rows; ++i) {
    const Ref<Text> noLabel;
    const Ref<Text>& score = i < rankScoreList.size() ? rankScoreList[i] : noLabel;
    // A row without an entry keeps the text it had.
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
  // Overwrites the entry just written to the last row.
  if (playerNeedsRow && rows > 0 && player) {
    const FishRecord& r = player->record();
    Write(rankNameList[rows - 1], r.playerName, kGreen);
    if (rows - 1 < rankScoreList.size()) Write(rankScoreList[rows - 1], FormatF0(r.level), kGreen);
  }
}

}  // namespace rb
