// Fish stats: the size rule, starting levels and the name tag, the protection after every
// showing, the contact rule (who eats whom, growth, counting), the step one frame after a
// contact, the boss form and the ways a fish dies.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "common/Prefs.h"
#include "fish/CharacterInfo.h"
#include "game/fish/FishWorld.h"
#include "platform/render/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace rb {
namespace {
using fishtest::FishWorld;
using fishtest::FishBody;
using fishtest::BossBody;

// The size rule is 1 + level / divisor, capped at 3 for an ordinary fish: 200 / 400 gives 1.5 and
// 800 / 400 reaches 3. A boss multiplies that sum by 3, or by 1.5 with the power-up, and is capped
// at 5. The factor works on the uncapped sum: at level 2000 with the power-up, 6 x 1.5 is cut to
// 5, while capping at 3 first would give 4.5.
TEST(FishSize, ScaleFollowsLevelWithCapsAndBossFactor) {
  struct Case {
    float divisor, level;
    bool boss, powerUp;
    float scale;
  };
  const Case cases[] = {
      {400, 200, false, false, 1.5f},   // the play scene's divisor shows early growth
      {400, 800, false, false, 3.0f},   // exactly at the cap
      {400, 5000, false, false, 3.0f},  // an ordinary fish stops at 3
      {0.25f, 200, false, false, 3.0f},  // the default divisor caps at once
      {400, 200, true, false, 4.5f},    // the boss is drawn 3 times larger
      {400, 600, true, false, 5.0f},    // ... up to 5
      {400, 200, true, true, 2.25f},    // 1.5 times in a triple power-up match
      {400, 2000, true, true, 5.0f},
      {0.25f, 200, true, false, 5.0f},
      {400, 0, false, false, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "divisor " << c.divisor << " level " << c.level << " boss " << c.boss
                                    << " power-up " << c.powerUp);
    FishWorld w(c.divisor);
    Prefs().SetInt(Keys::PowerUp3x, c.powerUp ? 1 : 0);
    // A fish tagged "Boss" keeps the tag only with the boss's own body.
    Stats* s = c.boss ? w.Bot(c.level, {0, 0}, Tags::Boss, &BossBody()) : w.Bot(c.level, {0, 0});
    // If the tag were lost, a boss case would be measuring the ordinary rule, so the case stops
    // here.
    ASSERT_EQ(s->gameObject()->CompareTag(Tags::Boss), c.boss);
    EXPECT_FLOAT_EQ(s->levelScale.x, c.scale);
    EXPECT_EQ(s->transform().localScale(), Vec2(c.scale, c.scale));
  }
}

TEST(FishStart, StartingLevelsAndNameTag) {
  for (int powerUp : {0, 1}) {
    SCOPED_TRACE(powerUp ? "triple power-up" : "normal match");
    FishWorld w;
    Prefs().SetInt(Keys::PowerUp3x, powerUp);
    // The fish comes back hidden, so it can be registered as the match's player before its first
    // showing. Its starting level is read one frame after that showing.
    PlayerStat* p = w.Fish<PlayerStat, PlayerController>("Player", {0, 0}, nullptr, Tags::Untagged, true);
    GameManager::playerStats = p;
    p->gameObject()->SetActive(true);
    w.Step();
    EXPECT_FLOAT_EQ(p->Level(), powerUp ? 2000.0f : 200.0f);

    // The boss starts from the player's level, so the player has to be live first: 200 x 4 = 800
    // in a normal match, 2000 x 2 = 4000 with the power-up.
    Stats* boss = w.Fish("Boss", {20, 0}, &BossBody(), Tags::Boss);
    boss->gameObject()->SetActive(true);
    w.Step();
    EXPECT_FLOAT_EQ(boss->Level(), p->Level() * (powerUp ? 2.0f : 4.0f));

    // A bot's start is a random share of its initialLevel: 50 to 140 for 100, or 30 to 60 with the
    // power-up. Twenty bots are drawn because one draw would say little about the range.
    const float lo = powerUp ? 0.3f : 0.5f, hi = powerUp ? 0.6f : 1.4f;
    for (int i = 0; i < 20; ++i) {
      Stats* bot = w.Fish("Bot", {-20, float(i * 3)}, &FishBody());
      bot->initialLevel = 100;
      bot->gameObject()->SetActive(true);
      w.Step();
      EXPECT_GE(bot->Level(), 100 * lo);
      EXPECT_LE(bot->Level(), 100 * hi);
    }
  }

  // The tag shows the whole part of the level, the name, and a bot's flag.
  FishWorld w;
  // Fits a hidden fish with a tag. The name and flag objects start switched off, so finding them
  // on later proves that showing the fish did it. Both fish get a flag sprite, which makes the
  // player's hidden flag a matter of the rule and not of a missing picture.
  auto tagged = [&](Stats* s) {
    auto* info = s->gameObject()->AddComponent<CharacterInfo>();
    info->levelTxt = RectTransform::CreateObject("Level")->gameObject()->AddComponent<Text>();
    info->nameTxt = RectTransform::CreateObject("Name")->gameObject()->AddComponent<Text>();
    info->flagImg = RectTransform::CreateObject("Flag")->gameObject()->AddComponent<UiImage>();
    info->nameTxt->gameObject()->SetActive(false);
    info->flagImg->gameObject()->SetActive(false);
    s->characterInfo = info;
    s->flagSprite = std::make_shared<Sprite>();
    return info;
  };
  Stats* bot = w.Fish("Nemo", {0, 0}, &FishBody());
  CharacterInfo* botTag = tagged(bot);
  PlayerStat* player = w.Fish<PlayerStat, PlayerController>("Me", {20, 0}, nullptr, Tags::Untagged, true);
  CharacterInfo* playerTag = tagged(player);
  bot->gameObject()->SetActive(true);
  player->gameObject()->SetActive(true);
  w.Step();
  EXPECT_EQ(botTag->nameTxt->text, "Nemo");
  EXPECT_TRUE(botTag->nameTxt->gameObject()->activeSelf());
  EXPECT_TRUE(botTag->flagImg->gameObject()->activeSelf());
  EXPECT_EQ(botTag->flagImg->sprite, bot->flagSprite);
  EXPECT_EQ(playerTag->nameTxt->text, "Me");
  EXPECT_FALSE(playerTag->flagImg->gameObject()->activeSelf());
  // In order: the label is written only when the whole level changes, so a fraction gained
  // keeps it and the next whole level reaches it.
  for (auto [level, text] : {std::pair{12.9f, "12"}, {12.2f, "12"}, {13.0f, "13"}, {200.0f, "200"}, {0.5f, "0"},
                             {1234567.0f, "1234567"}, {1e20f, "100000002004087734272"}, {-0.5f, "0"}, {0.7f, "0"}}) {
    // The list runs on one bot, so each entry depends on the one before: 12.2 follows 12.9 and
    // keeps "12", and 13 rewrites it. Fractions are cut toward zero, so -0.5 reads "0" and not
    // "-1". 1e20 is beyond a 64-bit integer, and the text expected is the exact value of the
    // nearest float.
    bot->SetLevel(level);
    EXPECT_EQ(botTag->levelTxt->text, text) << level;
  }
  // A label put in the tag's place is written at the next level set, whole level unchanged or not.
  Text* fresh = RectTransform::CreateObject("Level2")->gameObject()->AddComponent<Text>();
  // The loop ended at 0.7 and the next level is 0.9, so the whole level stays 0. The new label can
  // get its text just because the label itself has changed.
  botTag->levelTxt = fresh;
  bot->SetLevel(0.9f);
  EXPECT_EQ(fresh->text, "0");
}

TEST(FishProtection, BotIsProtectedForTwoRealSecondsEvenWithTheClockStopped) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(testing::Message() << "time scale " << scale);
    FishWorld w;
    Stats* bot = w.Bot(100, {0, 0});
    GameObject* shield = w.engine().CreateObject("Shield");
    bot->shield = shield;
    // The bot was already shown when it was built. Hiding it and showing it again starts a new
    // protection with the shield attached and the chosen clock speed in force.
    bot->gameObject()->SetActive(false);
    Time::SetTimeScale(scale);
    bot->gameObject()->SetActive(true);
    EXPECT_TRUE(bot->immune);
    EXPECT_TRUE(shield->activeSelf());
    w.Seconds(1.9);
    EXPECT_TRUE(bot->immune);
    w.Seconds(0.2);
    EXPECT_FALSE(bot->immune);
    EXPECT_FALSE(shield->activeSelf());
    // The time scale is global, so a stopped clock would otherwise carry over to whatever runs
    // next.
    Time::SetTimeScale(1);
  }
}

TEST(FishProtection, PlayerWaitsUntilItSteersThenTwoRealSeconds) {
  FishWorld w;
  PlayerStat* p = w.Player(200, {0, 0});
  w.Controller().SetEnabled(true);
  // Six seconds is three times the protection period, so a countdown that began at the showing
  // would have run out by now.
  w.Seconds(6);
  EXPECT_TRUE(p->immune) << "protected while the stick is untouched";
  Time::SetTimeScale(0);
  w.host.input().SetAxis("Horizontal", 0.05f);  // too light to count as steering
  w.Seconds(3);
  EXPECT_TRUE(p->immune);
  w.host.input().SetAxis("Horizontal", 0.5f);
  // One frame of steering is enough to start the countdown. The stick is released right after, and
  // the two seconds still run out: protected at 1.9 s, open at 2.1 s.
  w.Step();
  w.host.input().SetAxis("Horizontal", 0);
  w.Seconds(1.9);
  EXPECT_TRUE(p->immune);
  w.Seconds(0.2);
  EXPECT_FALSE(p->immune) << "two real seconds after steering, with the game clock stopped";
  Time::SetTimeScale(1);
}

// Two fish meet; each side decides its own fate, and deaths follow one frame later.
TEST(FishContact, OutcomesOfAMeeting) {
  struct Case {
    const char* name;
    bool player;  // the first fish is the player
    float a, b;   // levels
    bool aImmune, bImmune;
    float aAfter, bAfter;
    bool aDies, bDies;
    float boostAfter;  // the player's meter (starts at 50 of 100)
  };
  // The eater gains a share of the victim's level, 40% for the player and 20% for a bot: 300 + 40
  // = 340 against 400's eater 500 + 80 = 580. A kill adds 25 to the player's meter. The player
  // wins a tie, while a bot has to be strictly larger, so two equal bots both die. Protection on
  // either side cancels the meeting for both.
  const Case cases[] = {
      {"player wins a tie", true, 500, 500, false, false, 700, 500, false, true, 75},
      {"player eats a smaller bot", true, 300, 100, false, false, 340, 100, false, true, 75},
      {"bigger bot eats the player", true, 400, 500, false, false, 400, 580, true, false, 50},
      {"bots lose ties", false, 300, 300, false, false, 300, 300, true, true, 50},
      {"bot eats a smaller bot", false, 300, 100, false, false, 320, 100, false, true, 50},
      {"protected player neither eats", true, 500, 100, true, false, 500, 100, false, false, 50},
      {"nor is eaten", true, 100, 500, true, false, 100, 500, false, false, 50},
      {"protected bot is not eaten", true, 500, 100, false, true, 500, 100, false, false, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FishWorld w;
    Stats* a = c.player ? static_cast<Stats*>(w.Player(c.a, {0, 0})) : w.Bot(c.a, {0, 0});
    // The two fish are built well apart so that nothing happens before the protection flags below
    // are set by hand. A fish that has just been shown is protected, which would hide the outcome.
    Stats* b = w.Bot(c.b, {20, 20});
    a->immune = c.aImmune;
    b->immune = c.bImmune;
    // The count is turned into a signed int so that the difference taken later is an ordinary
    // number.
    const int remainsBefore = int(w.RemainsCount());
    w.Touch(*a, *b);
    EXPECT_FLOAT_EQ(a->Level(), c.aAfter);
    EXPECT_FLOAT_EQ(b->Level(), c.bAfter);
    // The victim is still there in the contact frame; it dies in the next.
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(b->gameObject()->activeSelf());
    // Growth is settled in the contact frame, but hiding the loser and leaving its remains wait
    // for this extra frame.
    w.Step();
    EXPECT_EQ(!a->gameObject()->activeSelf(), c.aDies);
    EXPECT_EQ(!b->gameObject()->activeSelf(), c.bDies);
    EXPECT_EQ(int(w.RemainsCount()) - remainsBefore, int(c.aDies) + int(c.bDies));
    if (c.player) {
      EXPECT_FLOAT_EQ(w.meter->value(), c.boostAfter);
      PlayerStat* p = GameManager::playerStats.Get();
      EXPECT_EQ(p->enemyAteNum, c.bDies ? 1 : 0);
      // The bot is remembered as lastEnemy when it kills the player. After a win or a protected
      // meeting the reference stays null.
      EXPECT_EQ(p->lastEnemy.Get(), c.aDies ? b : nullptr);
    }
  }
}

TEST(FishContact, GrowthTiersByTheEatersLevel) {
  struct Case {
    bool player;
    float level;
    float gain;  // for a victim of level 1000
  };
  // The share falls as the eater grows, and each limit belongs to the lower tier. The player takes
  // 40% up to 100,000, 10% up to 1,000,000 and 1% above; a bot takes 20%, 2% and 0.2%. From a
  // victim of 1000, a player at 100,000 gains 400 and one at 100,001 gains 100.
  const Case cases[] = {
      {true, 100'000, 400},      {true, 100'001, 100},  {true, 999'999, 100},
      {true, 1'000'000, 100},    {true, 1'000'001, 10},  {false, 100'000, 200},
      {false, 100'001, 20},      {false, 1'000'000, 20}, {false, 1'000'001, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.player ? "player at " : "bot at ") << c.level);
    FishWorld w;
    Stats* eater = c.player ? static_cast<Stats*>(w.Player(c.level, {0, 0})) : w.Bot(c.level, {0, 0});
    eater->immune = false;
    Stats* victim = w.Bot(1000, {20, 20});
    victim->immune = false;
    w.Touch(*eater, *victim);
    // Neighbouring floats just under 1,048,576 lie 0.0625 apart, so a gain at level 1,000,001 can
    // be off by about that much through rounding.
    EXPECT_NEAR(eater->Level(), c.level + c.gain, 0.07);
  }
}

TEST(FishContact, BotThatEatsDropsItsTargetAndWandersOff) {
  FishWorld w;
  Stats* eater = w.Bot(300, {0, 0});
  Stats* victim = w.Bot(100, {20, 20});
  eater->immune = victim->immune = false;
  CharacterController* cc = eater->gameObject()->GetComponent<CharacterController>();
  cc->target = victim->gameObject();
  // This point is far outside the arena of -50 to 50, so a position inside it afterwards must have
  // been picked by the contact.
  cc->targetPosition = {1000, 1000};
  w.Touch(*eater, *victim);
  EXPECT_EQ(cc->target.Get(), nullptr);
  EXPECT_GE(cc->targetPosition.x, -50);
  EXPECT_LE(cc->targetPosition.x, 50);
  EXPECT_GE(cc->targetPosition.y, -50);
  EXPECT_LE(cc->targetPosition.y, 50);
}

TEST(FishContact, FoodAndGemsCountEvenWhileProtectedAndBonusesAreNoPrey) {
  FishWorld w;
  PlayerStat* p = w.Player(200, {0, 0});
  // Without this the counts below would not show that pickups work during protection.
  ASSERT_TRUE(p->immune);
  Points* food = w.Pickup({20, 20});
  w.Touch(*p, *food);
  Points* gem = w.Pickup({-20, 20}, EnumTypes::FoodTypes::gems);
  w.Touch(*p, *gem);
  EXPECT_EQ(p->foodAteNum, 1);
  EXPECT_EQ(p->gemsAteNum, 1);

  // A bonus pickup has a level but is never eaten and never eats.
  p->immune = false;
  // Read after the pickups, since the food dot has already raised the starting 200.
  const float level = p->Level();
  EnemyStatBonus* magnet = w.Magnet({30, -30});
  // At level 10 against a player above 200, an ordinary fish would be eaten. The extra frame after
  // the touch gives a delayed death time to show up.
  magnet->SetLevel(10);
  magnet->immune = false;
  w.Touch(*p, *magnet);
  w.Step();
  EXPECT_FLOAT_EQ(p->Level(), level);
  EXPECT_EQ(p->enemyAteNum, 0);
  EXPECT_EQ(w.RemainsCount(), 0u);
  EXPECT_TRUE(p->gameObject()->activeSelf());
}

TEST(FishContact, OutcomeIsReadOneFrameLater) {
  // A contact decides `stronger`; what happens a frame later follows its value then.
  FishWorld w;
  Stats* a = w.Bot(300, {0, 0});
  Stats* b = w.Bot(100, {20, 20});
  a->immune = b->immune = false;
  w.Touch(*a, *b);
  // The contact made this bot the winner and raised it from 300 to 320. Turning the flag alone
  // kills it a frame later, so levels are not compared again at that point.
  a->stronger = false;  // e.g. a second contact in the same step went the other way
  w.Step();
  EXPECT_FALSE(a->gameObject()->activeSelf());
}

TEST(FishBoss, PlayerTakesTheBossFormAndLeavesItOnRevive) {
  FishWorld w;
  PlayerStat* p = w.Player(5000, {0, 0});
  p->immune = false;
  GameObject* vfx = w.engine().CreateObject("BonusTime");
  vfx->SetActive(false);
  p->increasetimevfx = vfx;
  // The meter starts low to tell the boss reward from an ordinary one: a normal kill would bring
  // it to 35, a boss fills it to 100.
  w.meter->SetValue(10);
  Stats* boss = w.Bot(1000, {20, 20}, Tags::Boss, &BossBody());
  boss->immune = false;
  // The boss is destroyed a frame after the contact. A Ref then tests false, while the raw pointer
  // must not be used any more.
  Ref<GameObject> bossObj = boss->gameObject();
  // Kept before the contact, because currentBody is replaced when the player takes the boss form.
  const Template* ownBody = p->originalBody;

  w.Touch(*p, *boss);
  EXPECT_FLOAT_EQ(p->Level(), 5400);
  EXPECT_FLOAT_EQ(w.meter->value(), 100);
  EXPECT_EQ(Prefs().GetInt(Keys::Killedboss), 1);
  EXPECT_TRUE(vfx->activeSelf());
  EXPECT_EQ(p->playerStat->enemyAteNum, 1);

  w.Step();
  EXPECT_FALSE(bossObj) << "the real boss is destroyed";
  PlayerController& pc = w.Controller();
  EXPECT_EQ(pc.gfx->sourceTemplate(), &BossBody());
  EXPECT_EQ(p->currentBody, &BossBody());
  EXPECT_EQ(pc.gfx->GetComponent<IndicatorOff>(), nullptr) << "the player's body keeps no indicator";
  EXPECT_TRUE(p->gameObject()->CompareTag(Tags::Boss));
  // The eaten boss gave 40% of 1000, making 5400, and changing form adds 1. Going back to the own
  // body below adds 1 again, which gives 5402.
  EXPECT_FLOAT_EQ(p->Level(), 5401);
  EXPECT_FLOAT_EQ(p->levelScale.x, 5.0f) << "boss size rule";
  // The tag alone does not make a real boss: a fish that has taken the form carries the tag too,
  // and its death has to be handled differently.
  EXPECT_FALSE(p->IsRealBoss());

  // A revive shows the fish again: back to its own body.
  p->gameObject()->SetActive(false);
  p->gameObject()->SetActive(true);
  EXPECT_EQ(pc.gfx->sourceTemplate(), ownBody);
  EXPECT_EQ(p->currentBody, ownBody);
  EXPECT_TRUE(p->gameObject()->CompareTag(Tags::Untagged));
  EXPECT_FLOAT_EQ(p->Level(), 5402);
  EXPECT_FLOAT_EQ(p->levelScale.x, 3.0f);
}

TEST(FishBoss, BotInBossFormRespawnsInsteadOfBeingDestroyed) {
  FishWorld w;
  // A respawning bot draws its level from the player's, so a player is present, placed away from
  // the meeting.
  w.Player(100, {40, 40});
  Stats* bot = w.Bot(3000, {0, 0});
  Stats* boss = w.Bot(1000, {20, 20}, Tags::Boss, &BossBody());
  bot->immune = boss->immune = false;
  w.Touch(*bot, *boss);
  w.Step();
  ASSERT_TRUE(bot->gameObject()->CompareTag(Tags::Boss));
  EXPECT_FALSE(bot->IsRealBoss());
  bot->Death();
  // The respawn comes a tenth of a second after the death, so 0.2 s is enough to see it.
  w.Seconds(0.2);
  ASSERT_TRUE(bot->gameObject()) << "not destroyed";
  EXPECT_TRUE(bot->gameObject()->activeSelf()) << "respawned";
  EXPECT_TRUE(bot->gameObject()->CompareTag(Tags::Untagged));
  EXPECT_EQ(bot->currentBody, &FishBody());
}

TEST(FishDeath, PlayerDeathOffersTheReviveOnceAndEndsTheMatch) {
  for (bool reviveUsed : {false, true}) {
    SCOPED_TRACE(reviveUsed ? "revive already used" : "first death");
    FishWorld w;
    GameObject* offer = w.engine().CreateObject("ReviveOffer");
    GameObject* complete = w.engine().CreateObject("LevelComplete");
    offer->SetActive(false);
    complete->SetActive(false);
    w.gm->reviveOfferPanel = offer;
    w.gm->levelCompletePanel = complete;
    // This flag decides which of the two panels follows the death: the offer while the revive is
    // unused, the end screen once it is spent. Both start hidden, so the one found on was opened
    // by the death.
    w.gm->reviveUsed = reviveUsed;
    PlayerStat* p = w.Player(200, {0, 0});
    p->Death();
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(w.RemainsCount(), 1u);
    EXPECT_EQ(w.gm->showReviveOffer, !reviveUsed);
    w.Seconds(1.1);
    EXPECT_EQ(offer->activeSelf(), !reviveUsed);
    EXPECT_EQ(complete->activeSelf(), reviveUsed);
  }
}

TEST(FishDeath, BotRespawnsOffScreenAfterATenthWithALevelFromThePlayers) {
  FishWorld w;
  w.Player(1000, {40, 40});
  Stats* bot = w.Bot(300, {0, 0});
  // A scale set by hand differs from the default of 1, so matching remains must have copied it
  // from the fish.
  bot->transform().SetLocalScale({2, 2});
  bot->Death();
  EXPECT_FALSE(bot->gameObject()->activeSelf());
  std::vector<fishtest::Remains*> remains = w.engine().FindObjectsOfType<fishtest::Remains>();
  ASSERT_EQ(remains.size(), 1u);
  EXPECT_EQ(remains[0]->transform().position(), Vec2(0, 0));
  EXPECT_EQ(remains[0]->transform().localScale(), Vec2(2, 2)) << "the remains take the fish's scale";
  w.Step(4);  // 0.08 s
  EXPECT_FALSE(bot->gameObject()->activeSelf());
  w.Step(2);
  ASSERT_TRUE(bot->gameObject()->activeSelf());
  // The new level is 0.45 to 1.1 times the player's 1000, whatever the bot had before it died.
  EXPECT_GE(bot->Level(), 450);
  EXPECT_LE(bot->Level(), 1100);
  EXPECT_TRUE(bot->immune) << "shown again, so protected again";
}

TEST(FishDeath, HighLevelArenaThinsOutOnlyAboveThirteenBots) {
  struct Case {
    float playerLevel;
    int bots;
    bool thins;
  };
  // Thinning needs both a player above 100,000 and more than 13 bots. The second and third cases
  // sit exactly on one limit each, and there every bot comes back.
  for (const Case& c : {Case{200'000, 40, true}, Case{200'000, 13, false}, Case{100'000, 40, false}}) {
    SCOPED_TRACE(testing::Message() << "player " << c.playerLevel << ", " << c.bots << " bots");
    FishWorld w;
    w.Player(c.playerLevel, {40, 40});
    EnemyGenerator::noOfEnemies = c.bots;
    std::vector<Ref<GameObject>> killed;
    // Whether a bot is dropped is a random draw, so many deaths are needed to see both results.
    // Starting from 40, even 24 losses leave 16, so the count cannot fall to the limit of 13
    // midway.
    for (int i = 0; i < 24; ++i) {
      Stats* bot = w.Bot(100, {-40, float(i) * 3 - 36});
      killed.push_back(bot->gameObject());
      bot->Death();
    }
    w.Seconds(0.2);
    int destroyed = 0, back = 0;
    for (auto& k : killed) {
      // A destroyed bot leaves a null Ref, so this test has to come before activeSelf is read.
      if (!k) ++destroyed;
      else if (k->activeSelf()) ++back;
    }
    EXPECT_EQ(destroyed + back, 24);
    // A destroyed bot lowers the shared count by one; a respawned bot leaves it alone.
    EXPECT_EQ(EnemyGenerator::noOfEnemies, c.bots - destroyed);
    if (c.thins) {
      EXPECT_GT(destroyed, 0);
      EXPECT_GT(back, 0);
    } else {
      EXPECT_EQ(destroyed, 0);
    }
  }
}

TEST(FishDeath, BotRespawnLevelsAboveOneHundredThousandAreDrawnCloser) {
  FishWorld w;
  w.Player(1'000'000, {40, 40});
  for (int i = 0; i < 10; ++i) {
    Stats* bot = w.Bot(100, {-40, float(i) * 3});
    // The level is redrawn directly, without a death and its delay. Ten draws make it unlikely
    // that the wider range would pass unnoticed.
    bot->LateData();
    // 0.45..1.1 would put some below 700,000; above 100,000 the draw is 0.7..1.1.
    EXPECT_GE(bot->Level(), 700'000);
    EXPECT_LE(bot->Level(), 1'100'000);
  }
}

}  // namespace
}  // namespace rb
