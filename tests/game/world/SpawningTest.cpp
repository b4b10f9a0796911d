// Bot and bonus spawning: one bot per 0.1 s with a name and a flag, registration order, the
// matchmaking rows, the caliber rules, the scene-setting failures, and respawns out of view.
#include <gtest/gtest.h>

#include <algorithm>

#include "fish/EnemyStatBonus.h"
#include "game/world/WorldFixture.h"
#include "platform/services/NameGenerator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace rb {
namespace {
using worldtest::World;

template <class T>
T* Widget(const char* name) {
  return RectTransform::CreateObject(name)->gameObject()->AddComponent<T>();
}

// Searches the name lists of every type from first to last, both ends included, so a bot may draw
// its name from any of them.
bool IsGeneratedName(const std::string& name) {
  for (int type = NameGenerator::kFirstType; type <= NameGenerator::kLastType; ++type)
    for (std::string_view n : NameGenerator::Names(type))
      if (n == name) return true;
  return false;
}

// Only markers on objects without a parent are counted, so an expected total also proves that the
// bonuses were not placed under the generator.
size_t Bonuses(Engine& engine) {
  size_t n = 0;
  for (auto* b : engine.FindObjectsOfType<worldtest::BonusMarker>(true)) n += b->transform().parent() == nullptr;
  return n;
}

TEST(BotSpawning, OneBotPerTenthOfASecondNamedFlaggedAndRegisteredBeforeThePlayer) {
  World w;
  EnemyGenerator* g = w.Generator({0, 30}, {0, 20}, 2, 2);
  g->noOfEnemiesIO = 6;
  g->bonusNums = 3;
  g->enemies = {&worldtest::Bot(0), &worldtest::Bot(1)};
  for (int i = 0; i < 3; ++i) g->flags.push_back(std::make_shared<Sprite>());
  for (int i = 0; i < 4; ++i) {
    g->matchMakingNames.push_back(Widget<Text>("Name"));
    g->matchMakingFlags.push_back(Widget<UiImage>("Flag"));
  }
  // The player exists and has run its start step before the generator is switched on. It must
  // still end up last in the list, behind all six bots.
  PlayerStat* player = w.MakePlayer({0, 0}, 200);
  w.Settle();
  g->gameObject()->SetActive(true);

  std::vector<double> registeredAt;
  bool doWorkBeforePlayer = false;
  // 120 frames are about two seconds, well beyond the 0.6 s or so that six bots need. The time is
  // noted in the frame in which the list is seen to grow.
  for (int frame = 0; frame < 120; ++frame) {
    w.host.Step();
    while (registeredAt.size() < g->characters.size()) registeredAt.push_back(Time::time());
    // Up to six characters means that the player is not in yet, so a work flag seen set at that
    // point breaks the order being tested.
    if (g->characters.size() <= 6 && g->doWorkSet()) doWorkBeforePlayer = true;
  }
  EXPECT_FALSE(doWorkBeforePlayer);
  ASSERT_EQ(g->characters.size(), 7u);
  ASSERT_EQ(g->RankingSize(), 7u);
  EXPECT_EQ(EnemyGenerator::noOfEnemies, 6);
  EXPECT_TRUE(g->doWorkSet());
  // Only the five gaps between bots are measured; the player's entry at index 6 keeps no such
  // interval. A wait can end only on a frame, so a gap may exceed 0.1 s by up to one frame of 1/60
  // s.
  for (size_t i = 1; i < 6; ++i) {
    double gap = registeredAt[i] - registeredAt[i - 1];
    EXPECT_GE(gap, 0.1 - 1e-6);
    EXPECT_LE(gap, 0.1 + 1.0 / 60 + 1e-6);
  }
  for (size_t i = 0; i < 6; ++i) {
    Stats* s = g->characters[i].Get();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isPlayer);
    EXPECT_TRUE(IsGeneratedName(s->playerName)) << s->playerName;
    EXPECT_NE(std::find(g->flags.begin(), g->flags.end(), s->flagSprite), g->flags.end());
    EXPECT_EQ(s->transform().parent(), nullptr);
    // All levels aside, the ranking entries are expected at the same index as the characters,
    // because this list stays in registration order.
    EXPECT_EQ(g->ranking()[i]->characterStats.Get(), s);
  }
  EXPECT_EQ(g->characters[6].Get(), player);
  // The rows show the first bots in spawn order.
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(g->matchMakingNames[j]->text, g->characters[j]->playerName);
    EXPECT_EQ(g->matchMakingFlags[j]->sprite, g->characters[j]->flagSprite);
  }
  // Bonuses follow, one per 0.1 s, at the top level.
  w.host.Run(1);
  EXPECT_EQ(Bonuses(w.engine), 3u);
}

TEST(BotSpawning, LowerCalibersGetHalfTheBotsAndNoBonuses) {
  struct Case {
    DeviceCaliber caliber;
    int bots;
    size_t bonuses;
    float foodInterval, rankInterval;
  };
  // Half of 21 bots is 10, as the odd one is cut off. Below highDevice both fixture intervals
  // double: food from 0.5 to 1 and ranking from 1 to 2.
  const Case cases[] = {{DeviceCaliber::highDevice, 21, 4, 0.5f, 1},
                        {DeviceCaliber::midDevice, 10, 0, 1, 2},
                        {DeviceCaliber::lowDevice, 10, 0, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.caliber));
    World w(2, c.caliber);
    EnemyGenerator* g = w.Generator({0, 40}, {0, 40}, 4, 4);
    g->noOfEnemiesIO = 21;
    g->bonusNums = 4;
    g->gameObject()->SetActive(true);
    // The largest case needs 21 bots and 4 bonuses at 0.1 s each, about 2.5 s plus up to a frame
    // per wait, so four seconds cover it.
    w.host.Run(4);
    EXPECT_EQ(int(g->characters.size()), c.bots);
    EXPECT_EQ(EnemyGenerator::noOfEnemies, c.bots);
    EXPECT_EQ(Bonuses(w.engine), c.bonuses);
    EXPECT_FLOAT_EQ(g->foodCheckCounter, c.foodInterval);
    EXPECT_FLOAT_EQ(g->rankUpdateCounter, c.rankInterval);
  }
}

TEST(BotSpawning, BadSceneSettingsLogAnErrorAndTheMatchGoesOn) {
  struct Case {
    const char* setting;  // named in the error line
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*spoil)(EnemyGenerator&);
    bool doWork;
  };
  // The last column tells how far the start-up gets. Bonuses come after the bots, so an empty
  // bonus list still leaves the work flag set, while each of the other settings keeps it unset.
  const Case cases[] = {
      {"enemies", [](EnemyGenerator& g) { g.enemies.clear(); }, false},
      {"flags", [](EnemyGenerator& g) { g.flags.clear(); }, false},
      {"bonuses", [](EnemyGenerator& g) { g.bonuses.clear(); }, true},
      {"matchMakingNames",
       [](EnemyGenerator& g) {
         for (int i = 0; i < 4; ++i) {  // 4 rows for 3 fish
           g.matchMakingNames.push_back(Widget<Text>("Name"));
           g.matchMakingFlags.push_back(Widget<UiImage>("Flag"));
         }
       },
       false},
      {"matchMakingFlags",
       [](EnemyGenerator& g) {
         // Two names against one flag: the rows fit the three fish, so the unequal list lengths
         // are the only fault.
         for (int i = 0; i < 2; ++i) g.matchMakingNames.push_back(Widget<Text>("Name"));
         g.matchMakingFlags.push_back(Widget<UiImage>("Flag"));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    World w;
    EnemyGenerator* g = w.Generator({0, 20}, {0, 20}, 2, 2);
    g->noOfEnemiesIO = 3;
    g->bonusNums = 2;
    c.spoil(*g);
    g->gameObject()->SetActive(true);
    w.host.Run(2);
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, c.setting));
    EXPECT_EQ(g->doWorkSet(), c.doWork);
    EXPECT_GT(g->transform().children().size(), 0u) << "the food field is laid all the same";
  }
}

// A bot eaten and handed to SpawnOffScreen, as its death step does.
void Respawn(EnemyGenerator& g, GameObject& bot) {
  bot.SetActive(false);
  g.SpawnOffScreen(bot.transform());
}

TEST(BotRespawn, ComesBackInsideTheArenaOutOfView) {
  World w(9);
  EnemyGenerator* g = w.Generator({-20, 20}, {-20, 20}, 40, 40);
  // The view spans x from -14 to 18 and y from -7 to 9, entirely inside the arena. It covers 512
  // of 1600 square units, so about a third of uniform draws land in view.
  g->mainCam = w.MakeCamera({2, 1}, 8);  // 32 by 16 of the 40 by 40 arena
  g->gameObject()->SetActive(true);
  EnemyController* bot = w.MakeBot({0, 0}, 100);
  w.Settle();
  int extraFrames = 0;
  for (int i = 0; i < 100; ++i) {
    Respawn(*g, *bot->gameObject());
    int frames = 0;
    // A bot that is already active after the call adds no frames. The limit of 100 turns a respawn
    // that never succeeds into a failure instead of an endless loop.
    while (!bot->gameObject()->activeSelf() && frames < 100) {
      w.host.Step();
      ++frames;
    }
    ASSERT_TRUE(bot->gameObject()->activeSelf());
    extraFrames += frames;
    Vec2 p = bot->transform().position();
    EXPECT_FALSE(VantorUtilities::IsInCameraBounds(g->mainCam.Get(), p)) << p.x << ", " << p.y;
    EXPECT_TRUE(p.x >= -20 && p.x <= 20 && p.y >= -20 && p.y <= 20);
  }
  EXPECT_GT(extraFrames, 0) << "some draws fell in view and were drawn again";
}

TEST(BotRespawn, WaitsWhileTheViewCoversTheArenaAndStopsWithTheGenerator) {
  for (bool disable : {false, true}) {
    SCOPED_TRACE(disable);
    World w(4);
    EnemyGenerator* g = w.Generator({-10, 10}, {-10, 10}, 20, 20);
    // Size 30 gives a view of 120 by 60 units around a 20 by 20 arena, so no point in it is out of
    // view and the respawn has to keep waiting.
    Camera* cam = w.MakeCamera({0, 0}, 30);
    g->mainCam = cam;
    g->gameObject()->SetActive(true);
    EnemyController* bot = w.MakeBot({0, 0}, 100);
    w.Settle();
    Respawn(*g, *bot->gameObject());
    w.host.Run(2);
    EXPECT_FALSE(bot->gameObject()->activeSelf());
    // The generator goes off while the respawn is still waiting. Making room afterwards must then
    // bring nothing back.
    if (disable) g->gameObject()->SetActive(false);
    // The view shrinks to 12 by 6 units, 72 of the arena's 400, so most draws now succeed and half
    // a second is ample.
    cam->orthographicSize = 3;
    w.host.Run(0.5);
    EXPECT_EQ(bot->gameObject()->activeSelf(), !disable);
    if (!disable) {
      EXPECT_FALSE(VantorUtilities::IsInCameraBounds(cam, bot->transform().position()));
    }
  }
}

}  // namespace
}  // namespace rb
