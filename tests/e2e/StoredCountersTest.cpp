// Counters an installation keeps for its whole life, stored at the 32-bit limit: every place
// that adds to one stops there instead of wrapping (a wrapped count is undefined behaviour, and
// the menu once read "-2147483559 sec").
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ads/AdsManager.h"
#include "common/Keys.h"
#include "common/StoredCounter.h"
#include "e2e/MatchRun.h"
#include "fish/PlayerStat.h"
#include "fish/Points.h"
#include "match/TimerIO.h"
#include "platform/services/AdsSdk.h"
#include "platform/store/MemoryStore.h"

namespace rb {
namespace {

using test::kFrame;
using test::MenuRun;
using test::Shown;

// Exercises SaturatedSum and AddToStored directly, then plays one whole game whose counters
// already sit at INT32_MAX. That game passes through the app start, a rewarded video, a gem and
// the end of a match, and after each stage the stored values must still be at the limit. It is one
// continuous run, so every stage begins from the state the previous one left.
TEST(StoredCounters, SaturatedSumStopsAtEitherEndAndAtAFloor) {
  struct Case {
    int64_t a, b;
    int32_t floor, sum;
  };
  // The pairs around 90 bracket the limit: INT32_MAX - 89 + 90 is one too many and is cut, while
  // INT32_MAX - 90 + 90 lands exactly on it. With floor 0, 5 - 20 = -15 is raised to 0, and so is
  // -50 even though nothing is added to it.
  const Case cases[] = {
      {INT32_MAX, 1, INT32_MIN, INT32_MAX},     {INT32_MAX - 89, 90, INT32_MIN, INT32_MAX},
      {INT32_MAX - 90, 90, INT32_MIN, INT32_MAX}, {INT32_MIN, -1, INT32_MIN, INT32_MIN},
      {5, -20, 0, 0},                           {-50, 0, 0, 0},
      {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}, {7, 3, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b));
    EXPECT_EQ(SaturatedSum(c.a, c.b, c.floor), c.sum);
  }
  MemoryStore store;
  // A key that was never stored counts as 0, so the sum is just the 3 added.
  EXPECT_EQ(AddToStored(store, "absent", 3), 3);
  store.SetInt("k", INT32_MAX);
  EXPECT_EQ(AddToStored(store, "k", INT32_MAX), INT32_MAX);
  EXPECT_EQ(store.GetInt("k"), INT32_MAX);
}

TEST(StoredCounters, EveryCounterTheGameAddsToStopsAtTheLimit) {
  MenuRun run([](test::GameRun& r) {
    for (const char* key : {Keys::UserSession, Keys::IOTime, Keys::Gems, Keys::EnemiesKilled, Keys::gameLevel,
                            Keys::coins})
      r.store.SetInt(key, INT32_MAX);
  });
  EXPECT_EQ(run.store.GetInt(Keys::UserSession), INT32_MAX) << "counted at the app start";
  EXPECT_EQ(MenuRun::Label(run.gm().playtime), "2147483647 sec");

  // A watched time reward adds 10 seconds.
  AdsSdk::Shared().SetVideoSeconds(1);
  AdsManager& ads = *AdsManager::instance.Get();
  ASSERT_TRUE(run.RunUntil([&] { return ads.rewardedVideo != nullptr; }, 3));
  ads.IsRewardedAvailable();
  AdsManager::rewardType = RewardType::IOTime;
  ads.ShowRewardedVideo();
  // Waiting for the video to appear comes first; otherwise the next wait, for it to be gone, would
  // pass before it had started.
  ASSERT_TRUE(run.RunUntil([] { return AdsSdk::Shared().IsShowing(); }, 3));
  ASSERT_TRUE(run.RunUntil([] { return !AdsSdk::Shared().IsShowing(); }, 3));
  run.host.Step(kFrame);
  EXPECT_EQ(run.store.GetInt(Keys::IOTime), INT32_MAX);
  EXPECT_EQ(MenuRun::Label(run.gm().playtime), "2147483647 sec");

  test::StartMatch(run);
  PlayerStat& player = *GameManager::playerStats.Get();
  // A gem the player swims into pays 3.
  Points* gem = nullptr;
  for (Points* p : run.engine().FindObjectsOfType<Points>())
    if (p->foodType == EnumTypes::FoodTypes::gems && p->gameObject()->activeInHierarchy()) gem = p;
  ASSERT_NE(gem, nullptr) << "the arena has gems";
  // Bringing the gem to the fish avoids steering; its deactivation then shows that it was eaten.
  gem->transform().SetPosition(player.transform().position());
  ASSERT_TRUE(run.RunUntil([&] { return !gem->gameObject()->activeSelf(); }, 1)) << "the gem was eaten";
  EXPECT_EQ(run.store.GetInt(Keys::Gems), INT32_MAX);

  // The finished match adds its kills and counts itself.
  player.enemyAteNum = 12;
  // Emptying the timer ends the match without playing it out. The 12 kills set above matter:
  // adding 0 would leave the total unchanged and prove nothing.
  run.gm().IOTimer->timerValue = 0;
  ASSERT_TRUE(run.RunUntil([&] { return Shown(run.gm().levelCompletePanel); }, 3));
  EXPECT_EQ(run.store.GetInt(Keys::EnemiesKilled), INT32_MAX);
  EXPECT_EQ(run.store.GetInt(Keys::gameLevel), INT32_MAX);
  EXPECT_EQ(GameManager::gameLevel, INT32_MAX);
  EXPECT_EQ(run.store.GetInt(Keys::coins), INT32_MAX);
}

}  // namespace
}  // namespace rb
