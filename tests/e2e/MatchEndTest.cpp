// The end of a match in the real play scene: the revive offer after the first death, the
// end-of-match panel with its statistics and earnings, and the double reward paid by a video.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "common/Keys.h"
#include "e2e/MatchRun.h"
#include "fish/EnemyStat.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "match/MatchEnd.h"
#include "match/TimerIO.h"
#include "platform/services/AdsSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "presentation/TimedHiding.h"

namespace rb {
namespace {

using test::kFrame;
using test::MenuRun;
using test::Offline;
using test::Shown;
using test::StartMatch;

PlayerStat& Player() { return *GameManager::playerStats.Get(); }
TimerIO& Clock(MenuRun& run) { return *run.gm().IOTimer.Get(); }
GameOverPanel& Panel(MenuRun& run) { return *run.gm().levelCompletePanel->GetComponent<GameOverPanel>(); }

/// Freezes the arena and sets what the panel will read.
void SetMatch(float level, int kills, int gems, int food) {
  Time::SetTimeScale(0);
  Player().SetLevel(level);
  Player().enemyAteNum = kills;
  Player().gemsAteNum = gems;
  Player().foodAteNum = food;
}

/// Runs until the offer shows (one real second after the death) and returns the real time then.
double DieAndWaitForOffer(MenuRun& run) {
  Player().Death();
  const double died = run.RealNow();
  run.RunToReal(died, 1 - kFrame);
  EXPECT_FALSE(Shown(run.gm().reviveOfferPanel));
  run.RunToReal(died, 1);
  EXPECT_TRUE(Shown(run.gm().reviveOfferPanel));
  return run.RealNow();
}

TEST(MatchEndPanel, ATimedMatchRunOutShowsTheStatisticsAndBooksTheEarnings) {
  MenuRun run([](test::GameRun& r) {
    Offline(r);
    r.store.SetInt(Keys::coins, 100);
    r.store.SetInt(Keys::EnemiesKilled, 5);
  });
  StartMatch(run);
  GameManager& gm = run.gm();
  SetMatch(500, 12, 3, 40);
  Clock(run).timerValue = 0;  // the clock runs out on its next frame
  ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.levelCompletePanel); }, 2));
  GameOverPanel& panel = Panel(run);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(MenuRun::Label(panel.levelTxt), "500");
  EXPECT_EQ(MenuRun::Label(panel.enemyTxt), "12");
  EXPECT_EQ(MenuRun::Label(panel.timeTxt), "01:30");
  EXPECT_EQ(MenuRun::Label(panel.rankTxt), "6");
  EXPECT_EQ(MenuRun::Label(gm.coinsEarnedTxt), "1190");
  EXPECT_EQ(MenuRun::Label(gm.gemsEarnedTxt), "3");
  EXPECT_EQ(gm.coinsEarnedAtComplete, 1190);
  EXPECT_EQ(gm.gemsEarnedAtComplete, 3);
  EXPECT_EQ(run.store.GetInt(Keys::coins), 1290);
  EXPECT_EQ(MenuRun::Label(gm.coinsTxt), "1290");
  EXPECT_EQ(run.store.GetInt(Keys::EnemiesKilled), 17);
  EXPECT_EQ(Player().enemyAteNum, 0);
  EXPECT_EQ(Player().foodAteNum, 0);
  EXPECT_TRUE(Shown(panel.victoryTxt));
  EXPECT_FALSE(panel.eatenTxt->gameObject()->activeSelf());
}

// An endless match always ends by the player being eaten: the panel names the eater (or keeps
// its own wording when none is recorded), earns by the elapsed time and ends the endless mode.
TEST(MatchEndPanel, AnEatenPlayerSeesWhoAteItAndEarnsByTheElapsedTime) {
  for (bool eaterKnown : {true, false}) {
    SCOPED_TRACE(eaterKnown ? "eater known" : "no eater");
    MenuRun run(Offline);
    StartMatch(run, /*endless=*/true);
    GameManager& gm = run.gm();
    ASSERT_TRUE(Clock(run).isEndless);
    SetMatch(30000, 150, 0, 0);
    Clock(run).timerValue = 60;
    if (eaterKnown) {
      ASSERT_FALSE(run.engine().FindObjectsOfType<EnemyStat>().empty());
      Stats* bot = run.engine().FindObjectsOfType<EnemyStat>().front();
      bot->playerName = "Nemo";
      Player().lastEnemy = bot;
    }
    DieAndWaitForOffer(run);
    gm.reviveOfferPanel->SetActive(false);  // the offer declined
    ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.levelCompletePanel); }, 1.2));
    GameOverPanel& panel = Panel(run);
    EXPECT_TRUE(panel.eatenTxt->gameObject()->activeSelf());
    EXPECT_EQ(panel.eatenTxt->text, eaterKnown ? "Nemo ATE YOU!" : "YOU WERE EATEN!");
    EXPECT_FALSE(Shown(panel.victoryTxt));
    EXPECT_EQ(MenuRun::Label(gm.coinsEarnedTxt), "4600");
    EXPECT_EQ(MenuRun::Label(panel.timeTxt), "01:00");
    EXPECT_EQ(run.store.GetInt(Keys::EndlessLevel), 0);
  }
}

TEST(MatchEndRevive, ContinueBringsTheFishBackWhereItDiedAndTheSecondDeathEndsTheMatch) {
  MenuRun run(Offline);
  StartMatch(run);
  GameManager& gm = run.gm();
  run.Run(1);
  Slider* boost = GameManager::playerController->boostSlider.Get();
  ASSERT_TRUE(boost);
  boost->SetValue(0);
  Player().SetLevel(321);
  const Vec2 where = Player().transform().position();
  const float clockBefore = Clock(run).timerValue;
  DieAndWaitForOffer(run);
  EXPECT_FALSE(Shown(gm.player));
  EXPECT_EQ(Time::timeScale(), 1.0f);  // the arena runs on during the offer
  EXPECT_LT(Clock(run).timerValue, clockBefore - 0.9f);

  gm.ContinueBtn();
  EXPECT_TRUE(gm.reviveUsed);
  EXPECT_FALSE(Shown(gm.reviveOfferPanel));
  ASSERT_TRUE(Shown(gm.player));
  EXPECT_EQ(Player().transform().position(), where);
  EXPECT_EQ(Player().Level(), 321);
  EXPECT_TRUE(Player().immune);
  EXPECT_EQ(boost->value(), boost->maxValue);
  // The offer's self-hide was switched off with the revive: the match goes on.
  run.Run(8);
  EXPECT_FALSE(Shown(gm.levelCompletePanel));
  EXPECT_EQ(GameManager::gameLevel, 0);

  Player().Death();
  run.Run(1.1);
  EXPECT_FALSE(Shown(gm.reviveOfferPanel));
  EXPECT_TRUE(Shown(gm.levelCompletePanel));
  EXPECT_EQ(GameManager::gameLevel, 1);
}

// The offer hides itself after the scene's 6 real seconds, even with the game clock stopped,
// and the match ends one real second later.
TEST(MatchEndRevive, AnOfferLeftAloneHidesItselfAndTheMatchEnds) {
  MenuRun run(Offline);
  StartMatch(run);
  GameManager& gm = run.gm();
  const float delay = gm.reviveOfferPanel->GetComponent<DestroyAfterSomeTime>()->delay;
  const double shown = DieAndWaitForOffer(run);
  Time::SetTimeScale(0);
  run.RunToReal(shown, delay - kFrame);
  EXPECT_TRUE(Shown(gm.reviveOfferPanel));
  run.RunToReal(shown, delay + kFrame);
  EXPECT_FALSE(Shown(gm.reviveOfferPanel));
  const double hidden = run.RealNow();
  run.RunToReal(hidden, 1 - 2 * kFrame);
  EXPECT_FALSE(Shown(gm.levelCompletePanel));
  run.RunToReal(hidden, 1 + kFrame);
  EXPECT_TRUE(Shown(gm.levelCompletePanel));
  EXPECT_FALSE(gm.reviveUsed);
}

// The match clock keeps counting while the offer shows; when it runs out then, the match ends
// once: hiding the offer on the way to the end panel does not end it a second time.
TEST(MatchEndRevive, TheClockRunningOutDuringTheOfferEndsTheMatchOnce) {
  MenuRun run(Offline);
  StartMatch(run);
  GameManager& gm = run.gm();
  DieAndWaitForOffer(run);
  Clock(run).timerValue = 0.2f;
  ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.levelCompletePanel); }, 2));
  EXPECT_FALSE(Shown(gm.reviveOfferPanel));
  EXPECT_EQ(GameManager::gameLevel, 1);
  run.Run(3);
  EXPECT_EQ(GameManager::gameLevel, 1);
  EXPECT_EQ(run.store.GetInt(Keys::gameLevel), 1);
}

// The double reward pays once; after the video the arena runs again behind the panel, which is
// not computed again.
TEST(MatchEndDoubleReward, AVideoDoublesTheEarningsOnceAndTheArenaRunsAgain) {
  MenuRun run([](test::GameRun& r) { r.store.SetInt(Keys::coins, 10); });  // online: ads load
  AdsSdk::Shared().SetVideoSeconds(1);
  StartMatch(run);
  GameManager& gm = run.gm();
  SetMatch(500, 12, 2, 0);
  Clock(run).timerValue = 0;
  ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.levelCompletePanel); }, 2));
  ASSERT_EQ(run.store.GetInt(Keys::coins), 1200);
  const int gemsBefore = run.store.GetInt(Keys::Gems);
  const int killsBefore = run.store.GetInt(Keys::EnemiesKilled);

  gm.DoubleRewardBtn();
  ASSERT_TRUE(run.RunUntil([&] { return AdsSdk::Shared().IsShowing(); }, 6));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  ASSERT_TRUE(run.RunUntil([&] { return !AdsSdk::Shared().IsShowing(); }, 3));
  run.Run(0.5);
  Button* button = gm.doubleRewardBtn->GetComponent<Button>();
  EXPECT_TRUE(Shown(gm.doubleRewardBtn));
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_EQ(run.store.GetInt(Keys::coins), 1200 + 1190);
  EXPECT_EQ(run.store.GetInt(Keys::Gems), gemsBefore + 2);
  EXPECT_EQ(MenuRun::Label(gm.coinsEarnedTxt), "2380");
  EXPECT_EQ(MenuRun::Label(gm.gemsEarnedTxt), "4");
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(run.store.GetInt(Keys::EnemiesKilled), killsBefore);
  EXPECT_EQ(GameManager::gameLevel, 1);
}

}  // namespace
}  // namespace rb
