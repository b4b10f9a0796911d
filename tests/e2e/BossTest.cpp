// The boss schedule in a real match: first boss 45 s of game time after the match proper
// begins, the next 30 s after the last one is gone, ranked as "Boss".
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "e2e/MatchRun.h"
#include "fish/PlayerStat.h"
#include "fish/Stats.h"
#include "world/EnemyGenerator.h"
#include "world/SpawnBoss.h"

namespace rb {
namespace {

using test::kFrame;
using test::MenuRun;
using test::Shown;

TEST(BossSchedule, FirstAfter45SecondsThenEach30SecondsAfterTheLastIsGone) {
  MenuRun run([](test::GameRun& r) {
    r.device.SetReachability(NetworkReachability::NotReachable);
    r.store.SetInt(Keys::EndlessLevel, 1);  // no clock to end the match first
  });
  GameManager& gm = run.gm();
  gm.Play();
  auto* spawner = run.engine().FindObjectOfType<SpawnBoss>(true);
  ASSERT_TRUE(spawner);
  // The schedule starts with the match proper (GameStart), not with the play button.
  ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.hudPanel); }, 12));
  EXPECT_TRUE(spawner->gameObject()->activeInHierarchy());
  const double start = run.Now();
  gm.Pause();  // the player is protected from here on; game time runs on

  // Every bot is in (and ranked) before the first boss can come.
  ASSERT_TRUE(run.RunUntil([&] { return EnemyGenerator::instance->doWorkSet(); }, 10));
  const size_t ranked = EnemyGenerator::instance->RankingSize();
  ASSERT_TRUE(run.RunUntil([&] { return bool(spawner->currentBoss); }, 50));
  EXPECT_NEAR(run.Now() - start, 45, 2 * kFrame);
  EXPECT_TRUE(Shown(spawner->bossComingTxt));
  Stats* boss = spawner->currentBoss->GetComponent<Stats>();
  ASSERT_TRUE(boss);
  EXPECT_EQ(boss->playerName, "Boss");
  EXPECT_TRUE(spawner->currentBoss->CompareTag("Boss"));
  EXPECT_EQ(EnemyGenerator::instance->RankingSize(), ranked + 1);

  // A boss that stays means no other.
  run.Run(55);
  GameObject* first = spawner->currentBoss.Get();
  ASSERT_TRUE(first);
  run.engine().Destroy(first);
  run.host.Step(kFrame);  // gone at the end of this frame
  ASSERT_FALSE(spawner->currentBoss);
  const double gone = run.Now();
  ASSERT_TRUE(run.RunUntil([&] { return bool(spawner->currentBoss); }, 35));
  EXPECT_NEAR(run.Now() - gone, 30, 2 * kFrame);
  EXPECT_NE(spawner->currentBoss.Get(), first);
  // The destroyed boss keeps its ranking entry; the new one adds another "Boss".
  EXPECT_EQ(EnemyGenerator::instance->RankingSize(), ranked + 2);
}

}  // namespace
}  // namespace rb
