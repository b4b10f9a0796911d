// The end of a match in the real play scene: the revive offer after the first death, the
// end-of-match panel with its statistics and earnings, and the double reward paid by a video.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "ads/AdsManager.h"
#include "common/Keys.h"
#include "e2e/MatchRun.h"
#include "fish/EnemyStat.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "match/MatchEnd.h"
#include "match/TimerIO.h"
#include "platform/device/FakeDevice.h"
#include "platform/sdl/SdlEventPush.h"
#include "platform/sdl/SdlHost.h"
#include "platform/services/AdsSdk.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "presentation/TimedHiding.h"
#include "support/TempDir.h"

namespace rb {
namespace {

using test::kFrame;
using test::MenuRun;
using test::Offline;
using test::Shown;
using test::StartMatch;
using test::TempDir;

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

// Once a timed clock is at zero the match is over: no revive is offered, an offer on screen goes
// at once, and the eaten player is told so (no dead clock, no "survived" after a later bite).
TEST(MatchEndRevive, NoReviveOnceTheTimeIsUp) {
  for (bool offerShown : {false, true}) {
    SCOPED_TRACE(offerShown ? "time up during the offer" : "time up in the wait after the death");
    MenuRun run(Offline);
    StartMatch(run);
    GameManager& gm = run.gm();
    if (offerShown) {
      DieAndWaitForOffer(run);
      Clock(run).timerValue = 0.2f;
      ASSERT_TRUE(run.RunUntil([&] { return Clock(run).timerValue <= 0; }, 0.3));
      run.host.Step(kFrame);  // the frame on which the clock ends the match
      EXPECT_FALSE(Shown(gm.reviveOfferPanel)) << "the offer goes with the time";
    } else {
      Clock(run).timerValue = 0.5f;
      Player().Death();
    }
    bool offered = false;
    for (double t = 0; t < 3; t += kFrame) {
      run.host.Step(kFrame);
      offered = offered || Shown(gm.reviveOfferPanel);
    }
    EXPECT_FALSE(offered);
    EXPECT_FALSE(Shown(gm.player));
    ASSERT_TRUE(Shown(gm.levelCompletePanel));
    EXPECT_EQ(MenuRun::Label(Panel(run).timeTxt), "01:30");
    EXPECT_TRUE(Panel(run).eatenTxt->gameObject()->activeSelf()) << "eaten before the time ran out";
    EXPECT_FALSE(Shown(Panel(run).victoryTxt));
    EXPECT_EQ(GameManager::gameLevel, 1);
  }
}

// A death in the 3.9 s after Play or during matchmaking, before the match proper and its clock:
// it is a death, booked with the time actually spent, and the match proper never begins.
TEST(MatchEndEarly, ADeathBeforeTheMatchProperIsADeathWithItsTime) {
  for (bool online : {false, true}) {
    SCOPED_TRACE(online ? "during matchmaking" : "before matchmaking");
    MenuRun run(online ? std::function<void(test::GameRun&)>([](test::GameRun&) {}) : Offline);
    GameManager& gm = run.gm();
    const double playAt = run.Now();
    gm.Play();
    if (online) ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.matchMakingPanel); }, 5));
    else run.Run(2);
    const float level = Player().Level();
    DieAndWaitForOffer(run);
    gm.reviveOfferPanel->SetActive(false);  // declined
    bool started = false;
    for (double t = 0; t < 5; t += kFrame) {
      run.host.Step(kFrame);
      started = started || Shown(gm.hudPanel) || Shown(gm.matchMakingPanel);
    }
    EXPECT_FALSE(started) << "no match proper after the death";
    EXPECT_FALSE(Clock(run).HasStarted());
    ASSERT_TRUE(Shown(gm.levelCompletePanel));
    GameOverPanel& panel = Panel(run);
    EXPECT_TRUE(panel.eatenTxt->gameObject()->activeSelf());
    EXPECT_FALSE(Shown(panel.victoryTxt));
    const float spent = float(run.Now() - playAt);  // the end panel froze the game clock
    EXPECT_LT(spent, 15);
    EXPECT_EQ(MenuRun::Label(panel.timeTxt), TimerIO::ReturnTime(spent));
    EXPECT_NEAR(gm.coinsEarnedAtComplete, GameOverPanel::CoinsEarned(spent, level, 0), 1);
    EXPECT_EQ(run.store.GetInt(Keys::coins), gm.coinsEarnedAtComplete);
    EXPECT_EQ(GameManager::gameLevel, 1);
  }
}

// Revived before the match proper: it begins at the revive, once.
TEST(MatchEndEarly, ARevivalBeforeTheMatchProperStartsItOnce) {
  MenuRun run(Offline);
  GameManager& gm = run.gm();
  gm.EndlessLevel();
  run.Run(1);
  DieAndWaitForOffer(run);
  run.Run(2.5);  // past the 3.9 s at which the match proper was due
  EXPECT_FALSE(Shown(gm.hudPanel));
  gm.ContinueBtn();
  EXPECT_TRUE(Shown(gm.hudPanel));
  run.Run(5);
  EXPECT_TRUE(Shown(gm.hudPanel));
  ASSERT_TRUE(Clock(run).HasStarted());
  EXPECT_NEAR(Clock(run).timerValue, 5, 0.1);
  EXPECT_EQ(run.engine().FindObjectsOfType<DifficultyIncreaseWithTime>().size(), 1u);
  EXPECT_FALSE(Shown(gm.levelCompletePanel));
}

// Boss seconds due on the clock's last frame do not reopen a match that has run out: it is
// survived, its full time is counted, and the bonus waits for the next clock.
TEST(MatchEndPanel, BossSecondsOnTheLastFrameLeaveTheMatchSurvived) {
  MenuRun run(Offline);
  StartMatch(run);
  GameManager& gm = run.gm();
  SetMatch(500, 12, 0, 0);
  Clock(run).timerValue = 0;
  run.store.SetInt(Keys::Killedboss, 1);
  ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.levelCompletePanel); }, 2));
  GameOverPanel& panel = Panel(run);
  EXPECT_TRUE(Shown(panel.victoryTxt));
  EXPECT_FALSE(panel.eatenTxt->gameObject()->activeSelf());
  EXPECT_EQ(MenuRun::Label(panel.timeTxt), "01:30");
  EXPECT_EQ(gm.coinsEarnedAtComplete, 1190);
  EXPECT_EQ(run.store.GetInt(Keys::Killedboss), 1);
}

// Escape through the window: it pauses a match in play, and nothing else: not the end wait,
// the revive offer or the end panel.
TEST(MatchEndWindow, EscapePausesOnlyAMatchInPlay) {
  test::ResetGameStatics();
  TempDir dir;
  FakeDevice device;
  device.SetReachability(NetworkReachability::NotReachable);
  SetCurrentDevice(&device);
  MemoryStore store;
  {
    SdlHostOptions options;
    options.offscreenWidth = 640;
    options.offscreenHeight = 360;
    SdlHost host(options);
    host.engine().SetStore(&store);
    InstallGame(host.engine());
    host.engine().LoadSceneNow(0);
    const std::string png = dir.File("frame.png");
    auto frames = [&](int n) { ASSERT_TRUE(host.RunOffscreen(n, png)); };
    auto escape = [&] {
      ASSERT_TRUE(sdlpush::Key(Key::Escape, true));
      frames(1);
      ASSERT_TRUE(sdlpush::Key(Key::Escape, false));
      frames(1);
    };
    frames(260);
    GameManager* gm = GameManager::instance.Get();
    ASSERT_TRUE(gm);
    gm->Play();
    frames(300);
    ASSERT_TRUE(Shown(gm->hudPanel));
    escape();
    EXPECT_TRUE(Shown(gm->pausePanel)) << "a match in play pauses";
    escape();
    EXPECT_FALSE(Shown(gm->pausePanel));

    Player().Death();
    frames(10);
    escape();
    EXPECT_FALSE(Shown(gm->pausePanel)) << "in the wait after the death";
    frames(60);
    ASSERT_TRUE(Shown(gm->reviveOfferPanel));
    escape();
    EXPECT_FALSE(Shown(gm->pausePanel)) << "over the revive offer";
    gm->reviveOfferPanel->SetActive(false);
    frames(70);
    ASSERT_TRUE(Shown(gm->levelCompletePanel));
    escape();
    EXPECT_FALSE(Shown(gm->pausePanel)) << "over the end panel";
    EXPECT_TRUE(Shown(gm->levelCompletePanel));
  }
  AdsSdk::Shared().focusHandler = {};
  SetCurrentDevice(nullptr);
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
