// Whole matches, headless: a seeded minute of play with a scripted player is a living arena and
// replays identically; the crown and the board follow the ranking, gone fish included.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "common/Tags.h"
#include "fish/CharacterController.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "platform/ui/Text.h"
#include "support/GameRun.h"
#include "world/EnemyGenerator.h"
#include "world/LeaderBoard.h"

namespace rb {
namespace {

constexpr double kFrame = 1.0 / 60;

EnemyGenerator* StartMatch(test::GameRun& run) {
  if (!run.RunUntil([&] { return run.SceneName() == "GamePlay"; }, 10)) return nullptr;
  run.Run(0.5);
  GameManager::instance->Play();
  run.host.Step(kFrame);
  return EnemyGenerator::instance.Get();
}

struct MatchRecord {
  std::string signature;  // every fish's name, level and place, the board, the player's tally
  int botsThatAte = 0;    // grew while staying in play
  int botRespawns = 0;
  int playerAte = 0;
};

// The player steers for the nearest bot it could eat.
void Steer(test::GameRun& run, EnemyGenerator& gen) {
  PlayerStat* me = GameManager::playerStats.Get();
  if (!me) return;
  Vec2 here = me->transform().position(), best{0, 0};
  float bestD = INFINITY;
  for (auto& ref : gen.characters) {
    Stats* s = ref.Get();
    if (!s || s == me || !s->gameObject()->activeInHierarchy() || s->Level() > me->Level()) continue;
    float d = Vec2::Distance(here, s->transform().position());
    if (d < bestD) {
      bestD = d;
      best = s->transform().position() - here;
    }
  }
  if (bestD == INFINITY) best = Vec2{0, 0} - here;
  Vec2 dir = best.Length() > 0 ? best.Normalized() : Vec2{1, 0};
  run.host.input().SetAxis("Horizontal", dir.x);
  run.host.input().SetAxis("Vertical", dir.y);
  // Bots cruise faster than the player: it boosts for the last stretch.
  run.host.input().SetKey(Key::Space, bestD < 4);
}

MatchRecord PlayAMinute(uint64_t seed) {
  MatchRecord out;
  test::GameRun run(true, seed);
  EnemyGenerator* gen = StartMatch(run);
  if (!gen) return out;
  std::vector<float> lastLevel;
  std::vector<bool> lastActive, ate;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    Steer(run, *gen);
    run.host.Step(kFrame);
    for (size_t i = 0; i < gen->characters.size(); ++i) {
      Stats* s = gen->characters[i].Get();
      if (i >= lastLevel.size()) {
        lastLevel.push_back(s ? s->Level() : 0);
        lastActive.push_back(s && s->gameObject()->activeSelf());
        ate.push_back(false);
        continue;
      }
      if (!s || s->isPlayer) continue;
      bool active = s->gameObject()->activeSelf();
      if (active && !lastActive[i]) ++out.botRespawns;
      else if (active && lastActive[i] && s->Level() > lastLevel[i]) ate[i] = true;
      lastActive[i] = active;
      lastLevel[i] = s->Level();
    }
  }
  for (bool a : ate) out.botsThatAte += a;
  std::ostringstream sig;
  for (auto& e : gen->ranking()) {
    const FishRecord& r = e->record();
    sig << r.playerName << '=' << r.level;
    if (Stats* s = e->characterStats.Get()) sig << '@' << s->transform().position().x << ',' << s->transform().position().y;
    sig << ';';
  }
  if (LeaderBoard* board = gen->leaderBoardScript.Get())
    for (auto& t : board->rankScoreList) sig << t->text << '|';
  if (PlayerStat* me = GameManager::playerStats.Get()) {
    out.playerAte = me->enemyAteNum;
    sig << "ate " << me->enemyAteNum << " food " << me->foodAteNum;
  }
  out.signature = sig.str();
  return out;
}

TEST(Match, ASeededMinuteIsALivingArenaAndReplaysIdentically) {
  MatchRecord a = PlayAMinute(22), b = PlayAMinute(22), c = PlayAMinute(23);
  ASSERT_FALSE(a.signature.empty());
  EXPECT_EQ(a.signature, b.signature);
  EXPECT_NE(a.signature, c.signature);
  EXPECT_GT(a.botsThatAte, 5) << "bots eat food";
  EXPECT_GT(a.botRespawns, a.playerAte) << "a bot eats a bot, which comes back";
  EXPECT_GE(a.playerAte, 1) << "the player eats a bot";
}

TEST(Match, TheCrownAndTheBoardFollowTheRankingGoneFishIncluded) {
  test::GameRun run;
  EnemyGenerator* gen = StartMatch(run);
  ASSERT_TRUE(gen);
  ASSERT_TRUE(run.RunUntil([&] { return gen->doWorkSet(); }, 5));
  PlayerStat* me = GameManager::playerStats.Get();
  GameObject* crown = GameManager::playerController->crownImg.Get();
  LeaderBoard* board = gen->leaderBoardScript.Get();
  ASSERT_TRUE(me && crown && board);
  const size_t rows = board->rankNameList.size();
  ASSERT_GE(rows, 3u);
  ASSERT_EQ(gen->characters.size(), size_t(gen->noOfEnemiesIO) + 1);

  // No fish eats another while the board is read: a bot that died now would come back with a
  // level drawn from the player's, which could lead.
  for (auto& ref : gen->characters)
    if (Stats* s = ref.Get()) s->immune = true;
  me->SetLevel(50'000);
  run.Run(1.2);
  EXPECT_TRUE(crown->activeSelf());
  EXPECT_EQ(board->rankNameList[0]->text, me->playerName);
  EXPECT_EQ(board->rankNameList[0]->color.g, 1);
  EXPECT_EQ(board->rankNameList[0]->color.r, 0);

  // A bot leaves the match for good while it leads: its entry keeps the lead and the crown off.
  Stats* leader = gen->characters[3].Get();
  const std::string name = leader->playerName;
  leader->SetLevel(10'000'000);  // far beyond what the player's food adds meanwhile
  run.Run(1.2);
  EXPECT_FALSE(crown->activeSelf());
  const float lastLevel = leader->Level();
  Engine::Get().Destroy(leader->gameObject());
  run.Run(1.2);
  EXPECT_FALSE(gen->characters[3]);
  EXPECT_FALSE(crown->activeSelf());
  EXPECT_EQ(board->rankNameList[0]->text, name);
  EXPECT_EQ(board->rankScoreList[0]->text, LeaderBoard::FormatF0(lastLevel));
  EXPECT_EQ(board->rankNameList[1]->text, me->playerName);

  // Sunk to the bottom, the player keeps the last row, in green.
  me->SetLevel(1);
  run.Run(1.2);
  EXPECT_EQ(board->rankNameList[rows - 1]->text, me->playerName);
  EXPECT_EQ(board->rankScoreList[rows - 1]->text, "1");
  EXPECT_EQ(board->rankNameList[rows - 1]->color.r, 0);
}

}  // namespace
}  // namespace rb
