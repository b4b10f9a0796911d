// A stored species that does not exist: the player fish still gets a whole body (sprite and
// colliders) and plays, and the bad value is logged.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "e2e/MatchRun.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "platform/physics/Colliders.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/LogCapture.h"
#include "scenes/Templates.h"

namespace rb {
namespace {

TEST(StoredFish, AnOutOfRangeSpeciesShowsTheDefaultBodyAndPlays) {
  for (int stored : {99, -1, 12}) {
    SCOPED_TRACE(stored);
    testsupport::LogCapture log;
    test::MenuRun run([&](test::GameRun& r) {
      test::Offline(r);
      r.store.SetInt(Keys::Fish, stored);
    });
    PlayerController* pc = GameManager::playerController.Get();
    ASSERT_TRUE(pc);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no fish species " + std::to_string(stored)));
    ASSERT_TRUE(pc->gfx);
    EXPECT_EQ(pc->currentFish, 4);
    EXPECT_EQ(pc->gfx->sourceTemplate(), &Templates::Body(4));
    auto* sprite = pc->gfx->GetComponentInChildren<SpriteRenderer>();
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->sprite);
    EXPECT_FALSE(pc->gfx->GetComponentsInChildren<Collider2D>().empty());
    EXPECT_EQ(run.store.GetInt(Keys::Fish), stored) << "the stored choice is the collection's to change";

    test::StartMatch(run);
    PlayerStat* p = GameManager::playerStats.Get();
    run.engine().input().SetAxis("Vertical", 1);  // steering ends the protection
    run.Run(0.5);
    run.engine().input().SetAxis("Vertical", 0);
    run.Run(6);
    EXPECT_GT(p->foodAteNum, 0) << "it eats";
  }
}

}  // namespace
}  // namespace rb
