// The tags of a real match: every bot away from the view has its drawn arrow on the view's edge
// (an arrow the cue layout hides rests with its tag's canvas), every bot in view its labels, and
// the player's own tag never turns into an arrow.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "fish/CharacterInfo.h"
#include "fish/EnemyStat.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "presentation/Indicator.h"
#include "support/GameRun.h"
#include "world/IndicatorOff.h"

namespace rb {
namespace {

// Where the arrow of a bot at viewport point `bot` belongs: 2 % in from each edge the bot is
// beyond, at the bot's own height or width along an edge it is within.
Vec2 Pinned(Vec2 bot) {
  auto pin = [](float t) { return t > 1 ? 0.98f : (t < 0 ? 0.02f : t); };
  return {pin(bot.x), pin(bot.y)};
}

TEST(IndicatorInMatch, ArrowsSitOnTheEdgeAndLabelsOverBotsInView) {
  test::GameRun run;
  ASSERT_TRUE(run.RunUntil([&] { return run.SceneName() == "GamePlay"; }, 10));
  run.Run(1);
  ASSERT_TRUE(GameManager::instance);
  GameManager::instance->Play();
  run.Run(5);
  PlayerStat* player = GameManager::playerStats.Get();
  ASSERT_TRUE(player);
  EXPECT_FALSE(player->gameObject()->GetComponentInChildren<Indicator>(true)) << "the player's tag has no arrow";
  EXPECT_FALSE(player->gameObject()->GetComponentInChildren<IndicatorOffRelay>(true)) << "nor its body a listener";

  int away = 0, inView = 0, hidden = 0;
  for (int sample = 0; sample < 12; ++sample) {
    run.Run(0.5);
    std::map<const Indicator*, bool> before;
    for (Indicator* ind : run.engine().FindObjectsOfType<Indicator>()) before[ind] = ind->visible();
    run.host.Step(1.0 / 60.0);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    for (Indicator* ind : run.engine().FindObjectsOfType<Indicator>()) {
      auto was = before.find(ind);
      if (was == before.end() || was->second != ind->visible()) continue;  // switching this frame
      GameObject* root = ind->transform().parent()->gameObject();
      auto* stat = root->GetComponent<EnemyStat>();
      IndicatorOff* off = root->GetComponentInChildren<IndicatorOff>();
      ASSERT_TRUE(stat && off) << root->name;
      SpriteRenderer* look = off->gameObject()->GetComponentInChildren<SpriteRenderer>();
      ASSERT_TRUE(look);
      auto* info = ind->gameObject()->GetComponent<CharacterInfo>();
      ASSERT_TRUE(info && info->indicatorImg && info->info);
      EXPECT_EQ(ind->visible(), look->isVisible()) << root->name;
      const Color expected = player->Level() >= stat->Level() ? Indicator::kEdible : Indicator::kBigger;
      EXPECT_EQ(info->indicatorImg->color, expected);
      EXPECT_EQ(info->levelTxt->color, expected);
      if (ind->visible()) {
        ++inView;
        EXPECT_TRUE(info->info->activeInHierarchy());
        EXPECT_FALSE(info->indicatorImg->gameObject()->activeSelf());
      } else {
        ++away;
        EXPECT_FALSE(info->info->activeSelf());
        EXPECT_TRUE(info->indicatorImg->gameObject()->activeInHierarchy());
        const Vec2 bot = cam->WorldToViewportPoint(root->transform().position());
        ASSERT_TRUE(bot.x < 0 || bot.x > 1 || bot.y < 0 || bot.y > 1) << root->name << " is away with its root in view";
        auto* canvas = ind->gameObject()->GetComponent<Canvas>();
        ASSERT_TRUE(canvas);
        EXPECT_EQ(canvas->enabled(), info->indicatorImg->enabled()) << root->name << ": a tag with nothing to draw rests";
        if (!info->indicatorImg->enabled()) {
          ++hidden;
          continue;
        }
        const Vec2 vp = cam->WorldToViewportPoint(ind->transform().position());
        EXPECT_NEAR(vp.x, Pinned(bot).x, 1e-3f) << root->name;
        EXPECT_NEAR(vp.y, Pinned(bot).y, 1e-3f) << root->name;
      }
    }
    // The player's own labels stay up all match.
    auto* mine = player->characterInfo.Get();
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->nameTxt->gameObject()->activeInHierarchy());
  }
  EXPECT_GT(away, hidden);
  EXPECT_GT(inView, 0);
}

}  // namespace
}  // namespace rb
