// Pickups: food dots grow the eater, gems pay the player, both hide and queue for the food
// field; the magnet bonus pulls pickups toward whoever touched it and reappears elsewhere.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "common/Prefs.h"
#include "game/fish/FishWorld.h"

namespace rb {
namespace {
using fishtest::FishWorld;

TEST(Food, GrowthByTheEatersOwnLevelAndTier) {
  struct Case {
    bool player;
    float level, after;
  };
  const Case cases[] = {
      {true, 200, 208},           {true, 100'000, 104'000},    {true, 200'000, 202'000},
      {true, 2'000'000, 2'002'000}, {false, 200, 205},          {false, 100'000, 102'500},
      {false, 200'000, 200'600},  {false, 2'000'000, 2'001'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.player ? "player at " : "bot at ") << c.level);
    FishWorld w;
    Stats* eater = c.player ? static_cast<Stats*>(w.Player(c.level, {0, 0})) : w.Bot(c.level, {0, 0});
    if (!c.player) w.Player(50, {40, 40});
    Points* food = w.Pickup({20, 20});
    w.Touch(*eater, *food);
    EXPECT_NEAR(eater->Level(), c.after, 0.2);
    EXPECT_FLOAT_EQ(w.meter->value(), c.player ? 61 : 50) << "+11 of 100 for the player only";
    EXPECT_FALSE(food->gameObject()->activeSelf());
    EXPECT_EQ(w.gen->QueuedCount(), 1u);
    EXPECT_EQ(food->transform().position(), Vec2(0, 0)) << "a dot stays where it was eaten";
  }
}

TEST(Gem, PaysThePlayerOnlyAndMovesEitherWay) {
  for (bool player : {true, false}) {
    SCOPED_TRACE(player ? "player" : "bot");
    FishWorld w;
    Prefs().SetInt(Keys::Gems, 5);
    Stats* eater = player ? static_cast<Stats*>(w.Player(300, {0, 0})) : w.Bot(300, {0, 0});
    Points* gem = w.Pickup({20, 20}, EnumTypes::FoodTypes::gems);
    w.gen->xCoords = w.gen->yCoords = {100, 110};  // an arena away from the eater, to see the move
    w.Touch(*eater, *gem);
    EXPECT_FLOAT_EQ(eater->Level(), 300) << "a gem changes no level";
    EXPECT_EQ(Prefs().GetInt(Keys::Gems), player ? 8 : 5);
    EXPECT_FALSE(gem->gameObject()->activeSelf());
    EXPECT_EQ(w.gen->QueuedCount(), 1u);
    Vec2 at = gem->transform().position();
    EXPECT_TRUE(at.x >= 100 && at.x <= 110 && at.y >= 100 && at.y <= 110) << at.x << ", " << at.y;
  }
}

TEST(Pickup, IgnoresCollidersWithoutAFishParentAndBonuses) {
  FishWorld w;
  Points* food = w.Pickup({0, 0});
  // A collider on a root object (no parent), one whose parent has no stats, and a bonus.
  GameObject* loose = w.engine().CreateObject("Loose");
  loose->AddComponent<Rigidbody2D>();
  loose->AddComponent<CircleCollider2D>();
  loose->AddComponent<Stats>();
  GameObject* holder = w.engine().CreateObject("Holder");
  holder->AddComponent<Rigidbody2D>();
  GameObject* child = w.engine().CreateObject("Child", &holder->transform());
  child->transform().SetLocalPosition({30, 30});
  child->AddComponent<CircleCollider2D>();
  // A bonus whose collider sits on a child, so the pickup finds the bonus as the parent.
  GameObject* bonus = w.engine().CreateObject("Bonus");
  bonus->AddComponent<Rigidbody2D>();
  bonus->AddComponent<EnemyStatBonus>();
  GameObject* bonusBody = w.engine().CreateObject("BonusBody", &bonus->transform());
  bonusBody->transform().SetLocalPosition({-30, -30});
  bonusBody->AddComponent<CircleCollider2D>();
  w.Step();
  w.Touch(*food, *loose->GetComponent<Stats>());
  w.Touch(*food, *child->GetComponent<CircleCollider2D>());
  w.Touch(*food, *bonusBody->GetComponent<CircleCollider2D>());
  EXPECT_EQ(food->bonusStats.Get(), bonus->GetComponent<EnemyStatBonus>());
  EXPECT_TRUE(food->gameObject()->activeSelf());
  EXPECT_EQ(w.gen->QueuedCount(), 0u);
}

TEST(Pickup, APullCoversAGrowingShareAndHidingReturnsThePickupHome) {
  FishWorld w;
  Points* food = w.Pickup({0, 0});
  GameObject* target = w.engine().CreateObject("Target");
  target->transform().SetPosition({10, 0});
  w.Step();
  food->MoveToTarget(*target);
  EXPECT_EQ(food->transform().position(), Vec2(0, 0)) << "no share in the first frame";
  EXPECT_TRUE(food->defaultPosition);
  w.Step();  // t was 0 when the routine first ran; now 0.01
  EXPECT_NEAR(food->transform().position().x, 0.1, 1e-4);
  w.Step();  // 0.02 of the remaining 9.9
  EXPECT_NEAR(food->transform().position().x, 0.1 + 9.9 * 0.02, 1e-4);
  w.Seconds(2);
  EXPECT_NEAR(food->transform().position().x, 10, 1e-4) << "at the target within about 2 s";
  target->transform().SetPosition({10, 5});
  w.Step();
  EXPECT_NEAR(food->transform().position().y, 5, 1e-4) << "it keeps following";

  food->gameObject()->SetActive(false);
  EXPECT_EQ(food->transform().position(), Vec2(0, 0));
  EXPECT_FALSE(food->defaultPosition);
  food->gameObject()->SetActive(true);
  w.Step(3);
  EXPECT_EQ(food->transform().position(), Vec2(0, 0)) << "hiding ended the pull";
}

TEST(Magnet, PullsAtMostOneHundredHitsTowardWhoeverTouchedIt) {
  FishWorld w;
  Stats* bot = w.Bot(300, {-40, -40});
  EnemyStatBonus* magnet = w.Magnet({0, 0});
  std::vector<Points*> near;
  // 150 pickups in a ring within reach, clear of the magnet and the fish that touches it.
  for (float y = -9.0f; y <= 9.0f && near.size() < 150; y += 1.2f)
    for (float x = -9.0f; x <= 9.0f && near.size() < 150; x += 1.2f)
      if (float d = Vec2(x, y).Length(); d > 2.5f && d < 9.5f) near.push_back(w.Pickup({x, y}));
  ASSERT_EQ(near.size(), 150u);
  w.Step();
  magnet->immune = false;
  w.Touch(*magnet, *bot);  // the bot swims onto the magnet
  int pulled = 0;
  for (Points* p : near) pulled += p->defaultPosition ? 1 : 0;
  EXPECT_LE(pulled, 100);
  EXPECT_GE(pulled, 98) << "the buffer of 100 may also hold the magnet's and the fish's colliders";
  EXPECT_FALSE(magnet->gameObject()->activeSelf());

  // The pulled pickups reach the bot and are eaten there; eaten, each goes back to its place.
  const Vec2 home = near[0]->transform().position();
  const bool firstPulled = near[0]->defaultPosition;
  bot->transform().SetPosition({5, 20});
  w.Seconds(2.5);
  int eaten = 0;
  for (Points* p : near)
    if (!p->gameObject()->activeSelf()) ++eaten;
  EXPECT_EQ(eaten, pulled);
  if (firstPulled) {
    EXPECT_EQ(near[0]->transform().position(), home);
  }
  EXPECT_GT(bot->Level(), 300);
}

TEST(Magnet, ReachIsTenUnits) {
  FishWorld w;
  Stats* bot = w.Bot(300, {-40, -40});
  EnemyStatBonus* magnet = w.Magnet({0, 0});
  Points* in[] = {w.Pickup({9.5f, 0}), w.Pickup({0, -9.5f}), w.Pickup({-6, 6})};
  Points* out[] = {w.Pickup({10.5f, 0}), w.Pickup({0, 10.5f}), w.Pickup({-8, -8})};
  w.Step();
  w.Touch(*magnet, *bot);
  for (Points* p : in) EXPECT_TRUE(p->defaultPosition);
  for (Points* p : out) EXPECT_FALSE(p->defaultPosition);
}

TEST(Magnet, ReappearsHalfASecondLaterSomewhereInTheArena) {
  FishWorld w;
  Stats* bot = w.Bot(300, {-40, -40});
  bot->immune = false;
  EnemyStatBonus* magnet = w.Magnet({100, 100});  // outside the arena
  w.Touch(*magnet, *bot);
  EXPECT_FALSE(magnet->gameObject()->activeSelf());
  Vec2 at = magnet->transform().position();
  EXPECT_TRUE(at.x >= -50 && at.x <= 50 && at.y >= -50 && at.y <= 50);
  w.Step(23);  // 0.46 s
  EXPECT_FALSE(magnet->gameObject()->activeSelf());
  w.Step(2);
  EXPECT_TRUE(magnet->gameObject()->activeSelf());
  EXPECT_TRUE(magnet->immune) << "shown again: protected like any fish";
  EXPECT_FLOAT_EQ(bot->Level(), 300);
}

}  // namespace
}  // namespace rb
