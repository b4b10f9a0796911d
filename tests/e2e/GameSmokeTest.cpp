// A whole launch, headless: boot, splash, menu, a match to its end panel.
#include <gtest/gtest.h>

#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "support/GameRun.h"

namespace rb {
namespace {

TEST(GameSmoke, LaunchPlayAndFinishAMatch) {
  test::GameRun run;
  ASSERT_TRUE(run.RunUntil([&] { return run.SceneName() == "GamePlay"; }, 10));
  run.Run(1);
  ASSERT_TRUE(GameManager::instance);
  GameManager::instance->Play();
  run.Run(30);
  ASSERT_TRUE(GameManager::playerStats);
  run.Run(90);
  EXPECT_TRUE(GameManager::instance->levelCompletePanel->activeSelf());
}

}  // namespace
}  // namespace rb
