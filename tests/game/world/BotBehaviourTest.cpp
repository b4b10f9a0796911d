// Bot behaviour: who a bot picks as its target, how far and how often it looks at each
// difficulty, the boss's longer chase of the player, and arriving at a destination.
#include <gtest/gtest.h>

#include "common/Tags.h"
#include "game/world/WorldFixture.h"

namespace rb {
namespace {
using worldtest::World;

// A detection pass on the next physics step.
void DetectNow(EnemyController& bot) { bot.currentDetectTimer = 0; }

// Every case gets a fresh world with a level 100 bot at the origin, and one forced pass must pick
// the expected entry. An equal level still counts as food, while 100.5 is already too big.
TEST(BotDetection, PicksTheNearestFishItCouldEat) {
  struct Other {
    Vec2 position;
    float level;
    bool immune = false;
    int layer = SceneValues::kFishLayer;
  };
  struct Case {
    const char* what;
    std::vector<Other> others;
    int expected;  // index into others, -1 for none
  };
  // Reach lies between 30 and 45 units here. In the last case the fish at about 5.7 is too big and
  // the one at 5 is immune, so the level 99 fish at 30 wins, index 2.
  const Case cases[] = {
      {"alone: never itself", {}, -1},
      {"smaller in reach", {{{10, 0}, 50}}, 0},
      {"equal level", {{{10, 0}, 100}}, 0},
      {"higher level", {{{10, 0}, 100.5f}}, -1},
      {"immune", {{{10, 0}, 50, true}}, -1},
      {"out of reach", {{{45, 0}, 50}}, -1},
      {"off the detection layers", {{{10, 0}, 50, false, SceneValues::kPickupLayer}}, -1},
      {"nearer of two", {{{20, 0}, 50}, {{0, -8}, 60}}, 1},
      {"nearer but bigger loses", {{{25, 5}, 50}, {{-6, 0}, 150}}, 0},
      {"bigger, immune and far skipped", {{{4, 4}, 300}, {{-5, 0}, 10, true}, {{0, 30}, 99}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.PointSource({-100, 100}, {-100, 100});
    EnemyController* bot = w.MakeBot({0, 0}, 100);
    std::vector<GameObject*> others;
    for (const Other& o : c.others) {
      EnemyController* fish = w.MakeBot(o.position, o.level, false, 1);
      // The layer is changed on the fish's direct children, not on its root object, and that alone
      // hides it from detection.
      if (o.layer != SceneValues::kFishLayer)
        for (Transform* k : fish->transform().children()) k->gameObject()->layer = o.layer;
      others.push_back(fish->gameObject());
    }
    w.Settle();
    // Set after settling and right before the pass, so the pass reads the value from the table.
    for (size_t i = 0; i < c.others.size(); ++i) others[i]->GetComponent<Stats>()->immune = c.others[i].immune;
    bot->boostProbability = 0;
    DetectNow(*bot);
    w.PhysicsSteps(1);
    if (c.expected < 0) EXPECT_FALSE(bot->target);
    else EXPECT_EQ(bot->target.Get(), others[size_t(c.expected)]);
  }
}

TEST(BotDetection, DifficultyScalesRadiusIntervalInterestAndBoost) {
  struct Case {
    DifficulltyLevel d;
    float radius, interval, interest, boost;
  };
  // Radius, interest and boost grow by a factor of 1 to 4 while the interval is divided by it.
  // Hard has factor 3: 20 * 3 = 60, 4 / 3 s, 2 * 3 = 6 s and 0.1 * 3 = 0.3. A boss doubles the
  // radius only, to 120.
  const Case cases[] = {
      {DifficulltyLevel::Easy, 20, 4, 2, 0.1f},
      {DifficulltyLevel::Medium, 40, 2, 4, 0.2f},
      {DifficulltyLevel::Hard, 60, 4.0f / 3, 6, 0.3f},
      {DifficulltyLevel::VeryHard, 80, 1, 8, 0.4f},
  };
  for (const Case& c : cases) {
    for (bool boss : {false, true}) {
      SCOPED_TRACE(int(c.d) * 10 + boss);
      World w;
      // Set before the bot is made, because the scaled values are worked out when it is enabled.
      GameManager::difficulltyLevel = c.d;
      EnemyController* bot = w.MakeBot({0, 0}, 100);
      if (boss) {
        bot->gameObject()->tag = Tags::Boss;
        // The bot was enabled before it had the boss tag. Switching it off and on works the values
        // out again, this time with the tag; without it the radius would stay undoubled.
        bot->SetEnabled(false);
        bot->SetEnabled(true);
      }
      EXPECT_FLOAT_EQ(bot->currentDetectRadius, c.radius * (boss ? 2 : 1));
      // The timer starts at a full interval, not at zero, so a new bot does not look at once.
      // Other tests call DetectNow for that reason.
      EXPECT_FLOAT_EQ(bot->currentDetectTimer, c.interval);
      EXPECT_FLOAT_EQ(bot->currentInterestTimer, c.interest);
      EXPECT_FLOAT_EQ(bot->currentBoostProbability, c.boost);
    }
  }
}

TEST(BotDetection, AtMediumAScaleTwoBotLooksEightyUnitsTheBossOneSixty) {
  struct Case {
    bool boss;
    float distance;
    bool found;
  };
  // The radius of 40 times the scale of 2 gives 80, and the boss doubles that to 160. Each limit
  // is tested one unit inside and one outside.
  const Case cases[] = {{false, 79, true}, {false, 81, false}, {true, 159, true}, {true, 161, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    World w;
    w.PointSource({-200, 200}, {-200, 200});
    EnemyController* bot = w.MakeBot({0, 0}, 100);
    EnemyController* prey = w.MakeBot({c.distance, 0}, 10, false, 1);
    w.Settle();
    if (c.boss) {
      bot->gameObject()->tag = Tags::Boss;
      bot->SetEnabled(false);
      bot->SetEnabled(true);
    }
    // Scaled after the bot was enabled and still counted, so the reach is not fixed at that
    // moment.
    bot->transform().SetLocalScale({2, 2});
    // The current value was already derived on enabling, so clearing the base value alone would
    // not reset it.
    bot->boostProbability = bot->currentBoostProbability = 0;
    DetectNow(*bot);
    w.PhysicsSteps(1);
    EXPECT_EQ(bool(bot->target), c.found);
    if (c.found) {
      EXPECT_EQ(bot->target.Get(), prey->gameObject());
    }
  }
}

TEST(BotDetection, LooksAgainOnlyAfterItsInterval) {
  World w;
  w.PointSource({-100, 100}, {-100, 100});
  GameManager::difficulltyLevel = DifficulltyLevel::Medium;  // a pass every 2 s
  EnemyController* bot = w.MakeBot({0, 0}, 100);
  w.Settle();
  DetectNow(*bot);
  w.PhysicsSteps(1);  // an empty pass
  ASSERT_FALSE(bot->target);
  // An empty pass ends in one of two ways, by chance: cruising one unit slower than moveSpeed, or
  // a boost.
  EXPECT_TRUE(bot->currentMoveSpeed == bot->moveSpeed - 1 || bot->boosting);
  EnemyController* prey = w.MakeBot({12, 0}, 10, false, 1);
  w.Settle();  // one step
  // A physics step is 0.02 s, so 2 s are 100 steps. Settle and these make 97 since the empty pass,
  // just too few; the 5 below bring it to 102.
  w.PhysicsSteps(96);
  EXPECT_FALSE(bot->target) << "looked again before 2 s";
  w.PhysicsSteps(5);
  EXPECT_EQ(bot->target.Get(), prey->gameObject());
}

TEST(BotDetection, OnlyHighDevicesHuntOrBoost) {
  World w(5, DeviceCaliber::midDevice);
  w.PointSource({-100, 100}, {-100, 100});
  EnemyController* bot = w.MakeBot({0, 0}, 100);
  w.MakeBot({6, 0}, 10, false, 1);
  w.Settle();
  // A certain boost, so that only the device class can be what prevents it.
  bot->currentBoostProbability = 1;
  // 300 steps are 6 s, longer than even the 4 s interval of Easy, so at least one pass would have
  // been due. The speed also stays at moveSpeed, without the slowdown of an empty pass.
  for (int i = 0; i < 300; ++i) {
    w.PhysicsSteps(1);
    ASSERT_FALSE(bot->target);
    ASSERT_FALSE(bot->boosting);
    ASSERT_FLOAT_EQ(bot->currentMoveSpeed, bot->moveSpeed);
  }
}

TEST(BotDetection, TheBossHoldsThePlayerSixSecondsABotItsInterestTime) {
  struct Case {
    bool boss;
    double held;  // seconds at Medium
  };
  for (Case c : {Case{true, 6}, Case{false, 4}}) {
    SCOPED_TRACE(c.boss);
    World w;
    w.PointSource({-100, 100}, {-100, 100});
    EnemyController* bot = w.MakeBot({0, 0}, 1000);
    PlayerStat* player = w.MakePlayer({30, 0}, 200);
    w.Settle();
    if (c.boss) bot->gameObject()->tag = Tags::Boss;
    bot->moveSpeed = 1;  // cruises at 0 after its pass: it never reaches the player
    bot->boostProbability = 0;
    // Enabled again after the tag and the base values are set, so that the current ones are
    // derived from them.
    bot->SetEnabled(false);
    bot->SetEnabled(true);
    DetectNow(*bot);
    w.PhysicsSteps(1);
    ASSERT_EQ(bot->target.Get(), player->gameObject());
    // For the boss, 6 s are 300 steps: after 297 the player is still held, and after 302 let go.
    // For the plain bot the same checks fall at 197 and 202.
    w.PhysicsSteps(int(c.held * 50) - 3);
    EXPECT_EQ(bot->target.Get(), player->gameObject());
    w.PhysicsSteps(5);
    EXPECT_FALSE(bot->target);
  }
}

TEST(BotMovement, ArrivingWithinAQuarterUnitPicksANewDestination) {
  struct Case {
    float distance;
    bool arrives;
  };
  for (Case c : {Case{0.2f, true}, Case{0.3f, false}}) {
    SCOPED_TRACE(c.distance);
    World w;
    // New destinations can only come from this far square, so a targetPosition inside it proves
    // that a new one was picked.
    w.PointSource({50, 60}, {50, 60});
    EnemyController* bot = w.MakeBot({0, 0}, 100);
    w.Settle();
    GameObject* mark = w.engine.CreateObject("Mark");
    mark->transform().SetPosition({c.distance, 0});
    bot->target = mark;
    // Puts the next pass far off, so that detection cannot replace the hand-set target during the
    // step.
    bot->currentDetectTimer = 100;
    const Vec2 start = bot->transform().position();
    w.PhysicsSteps(1);
    Vec2 to = bot->targetPosition;
    if (c.arrives) {
      EXPECT_FALSE(bot->target);
      EXPECT_TRUE(to.x >= 50 && to.x <= 60 && to.y >= 50 && to.y <= 60) << to.x << ", " << to.y;
    } else {
      EXPECT_EQ(bot->target.Get(), mark);
      EXPECT_FLOAT_EQ(to.x, c.distance);
      // Not there yet, the bot keeps its mark and moves straight towards it for one step of 0.02 s
      // at its current speed.
      EXPECT_NEAR(bot->transform().position().x - start.x, 0.02f * bot->currentMoveSpeed, 1e-4f);
    }
  }
}

}  // namespace
}  // namespace rb
