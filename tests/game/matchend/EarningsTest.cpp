// The coins a finished match earns: time spent x 10 plus a level part and a kill part, each
// capped, summed in single precision and truncated.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

#include "match/MatchEnd.h"

namespace rb {
namespace {

TEST(MatchEarnings, CoinsFromTimeLevelAndKills) {
  struct Case {
    const char* name;
    float timeSpent;
    float level;
    int kills;
    int coins;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"timed match survived", 90, 500, 12, 900 + 50 + 240},
      {"both parts capped", 60, 30000, 150, 600 + 2000 + 2000},
      {"just under the caps", 0, 19999, 99, 1999 + 1980},
      {"fraction truncated", 12.34f, 205, 0, 143},  // 123.4 + 20.5
      {"single precision", 20.88f, 1932, 0, 402},   // 208.8 + 193.2; a double sum truncates to 401
      {"negative parts clamp to 0", 10, -500, -3, 100},
      // Counts that would overflow the kill part stay at the cap.
      {"huge kill count", 0, 0, INT_MAX, 2000},
      // A clock that got boss seconds before the match began counts negative time spent: the
      // match earns nothing rather than taking coins away.
      {"negative time spent", -18, 200, 0, 0},
      {"no number", nan, nan, 0, 0},
      {"beyond an int", 1e12f, 0, 0, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GameOverPanel::CoinsEarned(c.timeSpent, c.level, c.kills), c.coins);
  }
}

}  // namespace
}  // namespace rb
