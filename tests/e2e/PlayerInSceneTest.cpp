// The player fish of the play scene: it starts at level 200 at the scene's size, swims
// forward, turns with the keyboard, boosts while the meter lasts and eats the food field.
#include <gtest/gtest.h>

#include <algorithm>

#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "platform/ui/Slider.h"
#include "support/GameRun.h"

namespace rb {
namespace {

TEST(PlayerInScene, SwimsTurnsBoostsAndEats) {
  test::GameRun run;
  ASSERT_TRUE(run.RunUntil([&] { return run.SceneName() == "GamePlay"; }, 10));
  run.Run(0.5);
  ASSERT_TRUE(GameManager::instance);
  GameManager::instance->Play();
  run.Run(0.2);
  PlayerStat* p = GameManager::playerStats.Get();
  PlayerController* pc = GameManager::playerController.Get();
  ASSERT_TRUE(p && pc);
  EXPECT_FLOAT_EQ(p->Level(), 200);
  EXPECT_FLOAT_EQ(p->transform().localScale().x, 1 + 200 / GameManager::instance->levelMultiplier);
  EXPECT_FLOAT_EQ(pc->rotationSpeed, 500);
  EXPECT_EQ(pc->currentFish, 4) << "the default species";
  EXPECT_TRUE(p->immune) << "protected until the player steers";

  Input& in = run.engine().input();
  const Vec2 start = p->transform().position();
  run.Run(1);
  EXPECT_GT(p->transform().position().x, start.x) << "swims forward on its own";

  in.SetAxis("Vertical", 1);
  run.Run(0.5);
  // The swim wiggle of the body adds up to 4 degrees either way.
  EXPECT_NEAR(pc->gfx->transform().localRotation(), 90, 4.5) << "turned up with the keyboard";
  in.SetAxis("Vertical", 0);
  const float yBefore = p->transform().position().y;
  run.Run(1);
  EXPECT_GT(p->transform().position().y, yBefore + 0.9f * pc->moveSpeed);

  Slider* meter = pc->boostSlider.Get();
  ASSERT_TRUE(meter);
  const float full = meter->value();
  in.SetKey(Key::Space, true);
  run.Run(2);
  EXPECT_TRUE(pc->boosting);
  EXPECT_FLOAT_EQ(pc->currentMoveSpeed, pc->moveSpeed * 1.6f);
  EXPECT_LT(meter->value(), full);
  in.SetKey(Key::Space, false);
  run.Run(0.1);
  EXPECT_FALSE(pc->boosting);
  EXPECT_FALSE(p->immune) << "two seconds after steering";

  // Swimming through the food field eats dots and grows.
  run.Run(5);
  EXPECT_GT(p->foodAteNum, 0);
  EXPECT_GT(p->Level(), 200);
}

// An idle player that swims straight at the arena's wall used to sit there for the rest of
// the match: it must come off the wall and swim on, upright.
TEST(PlayerInScene, AnIdlePlayerAtTheWallSwimsOn) {
  test::GameRun run;
  ASSERT_TRUE(run.RunUntil([&] { return run.SceneName() == "GamePlay"; }, 10));
  run.Run(0.5);
  GameManager::instance->Play();
  run.Run(0.2);
  PlayerStat* p = GameManager::playerStats.Get();
  PlayerController* pc = GameManager::playerController.Get();
  ASSERT_TRUE(p && pc && pc->gfx);
  const float wall = pc->wallsX.y;
  p->transform().SetPosition({wall - 0.5f, 0});
  pc->gfx->transform().SetLocalRotation(0);
  float nearest = 0;
  for (int i = 0; i < 5 * 60; ++i) {
    run.host.Step(1.0 / 60);
    nearest = std::max(nearest, p->transform().position().x);
  }
  EXPECT_LE(nearest, wall);
  EXPECT_LT(p->transform().position().x, wall - 0.8f * 4 * pc->moveSpeed) << "swam back into the arena";
  EXPECT_FALSE(pc->movingRight) << "faces the way it swims";
}

}  // namespace
}  // namespace rb
