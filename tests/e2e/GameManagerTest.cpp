// The match controller in the real play scene: play, matchmaking, the match proper, pause, the
// end of a match, the ways back to the menu, the balances, the menu labels and reward effects.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "common/Keys.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "e2e/MatchRun.h"
#include "match/OrientationManager.h"
#include "match/SettingsPanel.h"
#include "match/TimerIO.h"
#include "platform/services/AdsSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "presentation/CameraFollow.h"

namespace rb {
namespace {

using test::kFrame;
using test::MenuRun;
using test::Offline;
using test::Shown;
using test::StartMatch;

// Play brings the arena to life at once; the HUD, the boss spawner and the clock wait for the
// match proper. Offline that is 3.9 s later. Online the same 3.9 s lead to the matchmaking screen,
// which starts the match proper when it is done.
TEST(GameManagerPlay, MatchProperStarts3_9SecondsAfterPlayOfflineAndAfterMatchmakingOnline) {
  for (bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "offline");
    MenuRun run([&](test::GameRun& r) {
      if (!online) Offline(r);
    });
    GameManager& gm = run.gm();
    ASSERT_TRUE(Shown(gm.mainMenuPanel));
    const double t0 = run.Now();
    gm.Play();
    EXPECT_FALSE(Shown(gm.mainMenuPanel));
    EXPECT_FALSE(Shown(gm.topBar));
    EXPECT_FALSE(Shown(gm.upgradeBtn));
    EXPECT_TRUE(Shown(AdsManager::instance->gameplayLoading));
    // The fish and the enemies are already active during the wait, so a change to Play must not
    // put them off until the match proper.
    EXPECT_TRUE(Shown(gm.enemyGenerator));
    ASSERT_TRUE(GameManager::playerStats && GameManager::playerController);
    EXPECT_TRUE(GameManager::playerStats->enabled());
    EXPECT_TRUE(GameManager::playerController->enabled());

    while (run.Now() + kFrame < t0 + 3.9 - 1e-6) run.host.Step(kFrame);
    // The loop above stops when one more frame would reach 3.9 s. Its 1e-6 margin keeps the
    // rounding of summed frame times from adding a step and missing this last moment before the
    // change.
    EXPECT_FALSE(Shown(gm.hudPanel));
    EXPECT_FALSE(Shown(gm.matchMakingPanel));
    EXPECT_FALSE(Shown(gm.bossSpawner));
    run.host.Step(kFrame);  // the frame that passes 3.9 s
    EXPECT_EQ(Shown(gm.matchMakingPanel), online);
    EXPECT_EQ(Shown(gm.hudPanel), !online);
    if (online) {
      // The screen reveals the opponents and then starts the match.
      ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.hudPanel); }, 6));
      EXPECT_FALSE(Shown(gm.matchMakingPanel));
    }
    EXPECT_TRUE(Shown(gm.bossSpawner));
    // IOTIMER is checked here for being shown; IOTimer, spelled differently, is the member that
    // other tests use to read the remaining time and the endless flag.
    EXPECT_TRUE(Shown(gm.IOTIMER));
  }
}

// The controls hang from the screen's edges, mirrored by the side setting, on the canvas of
// each orientation (1280 wide in landscape, 720 in portrait): the stick's centre 130 units from
// its edge, the boost button's outer edge 60 units from its own.
TEST(GameManagerPlay, GameStartPlacesTheControlsBySideAndOrientation) {
  struct Case {
    bool isLeft, portrait;
    float stickCentre, boostLeft, boostRight;  // canvas units from the left edge
  };
  // The boost button is 150 units wide. In left-handed landscape its right edge is at 1280 - 60 =
  // 1220 and its left edge at 1220 - 150 = 1070; with the side switched it spans 60 to 210 and the
  // stick's centre moves to 1280 - 130 = 1150.
  const std::vector<Case> cases = {
      {true, false, 130, 1280 - 60 - 150, 1280 - 60},
      {true, true, 130, 720 - 60 - 150, 720 - 60},
      {false, false, 1280 - 130, 60, 60 + 150},
      {false, true, 720 - 130, 60, 60 + 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.isLeft ? "left" : "right") + (c.portrait ? " portrait" : " landscape"));
    MenuRun run([&](test::GameRun& r) {
      r.store.SetInt(Keys::isLeft, c.isLeft ? 1 : 0);
      r.store.SetInt(Keys::isPortrait, c.portrait ? 1 : 0);
      // The screen gets the same width as the canvas of its orientation, so one canvas unit is one
      // pixel and the rectangles read below compare directly with the case's numbers.
      r.engine().SetScreenSize(c.portrait ? 720 : 1280, c.portrait ? 1280 : 720);
      r.engine().input().SetTouchFirst(true);
    });
    GameManager& gm = run.gm();
    ASSERT_EQ(SettingsPanel::isLeft, c.isLeft);
    // GameStart is called directly, which skips the wait after Play. The frame after it gives the
    // layout time to run, since the rectangles mean nothing until both controls report laidOut.
    gm.GameStart();
    run.host.Step(kFrame);
    ASSERT_TRUE(gm.landScapeJoyStick && gm.boostBtn && gm.camFollow);
    ASSERT_TRUE(gm.landScapeJoyStick->laidOut() && gm.boostBtn->laidOut());
    const Rect stick = gm.landScapeJoyStick->screenRect(), boost = gm.boostBtn->screenRect();
    EXPECT_NEAR(stick.x + stick.w / 2, c.stickCentre, 0.5f);
    EXPECT_NEAR(boost.x, c.boostLeft, 0.5f);
    EXPECT_NEAR(boost.x + boost.w, c.boostRight, 0.5f);
    // Screen y grows downwards, so the gap is the screen height minus the button's lower edge:
    // that edge lies at 630 of 720 in landscape and at 1190 of 1280 in portrait.
    EXPECT_NEAR(float(c.portrait ? 1280 : 720) - (boost.y + boost.h), 90, 0.5f) << "90 units above the bottom";
    EXPECT_EQ(gm.camFollow->baseSize, c.portrait ? gm.camFollow->portraitSize : gm.camFollow->landScapeSize);
  }
}

// A timed match must have no DifficultyIncreaseWithTime in the scene at all, and the clock's own
// isEndless flag has to agree with the stored key.
TEST(GameManagerPlay, OnlyAnEndlessMatchGetsTheDifficultyRaiser) {
  for (int endless : {0, 1}) {
    SCOPED_TRACE(endless);
    MenuRun run([&](test::GameRun& r) {
      Offline(r);
      r.store.SetInt(Keys::EndlessLevel, endless);
    });
    StartMatch(run);
    EXPECT_EQ(run.engine().FindObjectOfType<DifficultyIncreaseWithTime>() != nullptr, endless == 1);
    ASSERT_TRUE(run.gm().IOTimer);
    EXPECT_EQ(run.gm().IOTimer->isEndless, endless == 1);
  }
}

// Pause leaves the time scale at 1, so enemies go on moving while the panel is up. Immunity is
// what protects the fish, and it has to last for the whole pause and end with Resume.
TEST(GameManagerPlay, PauseMakesThePlayerImmuneWithoutStoppingTheGame) {
  MenuRun run(Offline);
  StartMatch(run);
  GameManager& gm = run.gm();
  PlayerStat* player = GameManager::playerStats.Get();
  ASSERT_TRUE(player);
  gm.Pause();
  EXPECT_TRUE(player->immune);
  EXPECT_TRUE(Shown(gm.pausePanel));
  EXPECT_FALSE(Shown(gm.hudPanel));
  const double t0 = run.Now();
  run.Run(2);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_NEAR(run.Now() - t0, 2, 1e-3);  // game time goes on
  EXPECT_TRUE(player->immune);
  gm.Resume();
  EXPECT_FALSE(player->immune);
  EXPECT_FALSE(Shown(gm.pausePanel));
  EXPECT_TRUE(Shown(gm.hudPanel));
}

TEST(GameManagerPlay, EscapePausesAMatchAndResumesItButNotTheMenu) {
  MenuRun run(Offline);
  // The key is down for one frame and up for the next, so each call is a fresh press. Without the
  // release, the second call would look like a key still held.
  auto press = [&] {
    run.engine().input().SetKey(Key::Escape, true);
    run.host.Step(kFrame);
    run.engine().input().SetKey(Key::Escape, false);
    run.host.Step(kFrame);
  };
  GameManager& gm = run.gm();
  press();  // on the menu: nothing to pause
  EXPECT_FALSE(Shown(gm.pausePanel));
  StartMatch(run);
  press();
  EXPECT_TRUE(Shown(gm.pausePanel));
  press();
  EXPECT_FALSE(Shown(gm.pausePanel));
  EXPECT_TRUE(Shown(gm.hudPanel));
}

// The match clock keeps counting during a pause (Pause hides the HUD, not the clock), and a
// clock that runs out then ends the match without a revive offer.
TEST(GameManagerPlay, TheMatchClockCountsOnAndCanRunOutDuringAPause) {
  MenuRun run(Offline);
  StartMatch(run);
  GameManager& gm = run.gm();
  ASSERT_TRUE(gm.IOTimer);
  gm.IOTimer->timerValue = 3;
  // With an offer pending, a match that ended outside a pause would show the revive panel. Setting
  // the flag proves that the pause is what suppresses it.
  gm.showReviveOffer = true;
  gm.Pause();
  run.Run(2);
  EXPECT_NEAR(gm.IOTimer->timerValue, 1, 0.05);
  // The clock has about 1 s left here. It runs out, the end panel follows one real second later,
  // and the 2.5 s leave about half a second to spare.
  run.Run(2.5);
  EXPECT_FALSE(Shown(gm.pausePanel));
  EXPECT_FALSE(Shown(gm.reviveOfferPanel));
  EXPECT_TRUE(Shown(gm.levelCompletePanel));
}

// Complete: the end comes one real second after the last call, with or without the game clock.
TEST(GameManagerComplete, EndPanelOneRealSecondAfterTheLastComplete) {
  struct Case {
    const char* name;
    float timeScale;
    // Left empty, Complete is called once. With 0.5 the second call moves the end from 1 s to 1.5
    // s after the first.
    std::optional<double> secondCallAt;  // real seconds after the first call
  };
  const std::vector<Case> cases = {
      {"one call", 1, std::nullopt},
      {"game clock stopped", 0, std::nullopt},
      {"second call restarts the wait", 1, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuRun run([](test::GameRun& r) {
      Offline(r);
      r.store.SetInt(Keys::gameLevel, 2);
      r.store.SetInt(Keys::PowerUp3x, 0);
    });
    StartMatch(run);
    GameManager& gm = run.gm();
    // Written after the match has started, so the 0 read at the end of the test must have been
    // stored by something later than this line.
    run.store.SetInt(Keys::PowerUp3x, 1);  // a triple power-up match
    // At scale 0 game time stands still, so a wait counted in game seconds would never end. This
    // is why the test measures with RealNow and RunToReal.
    Time::SetTimeScale(c.timeScale);
    const double t0 = run.RealNow();
    gm.Complete();
    double last = t0;
    if (c.secondCallAt) {
      run.RunToReal(t0, *c.secondCallAt);
      last = run.RealNow();
      gm.Complete();
    }
    // One frame before the deadline nothing may have changed yet: the player is still shown and
    // the level is not counted. In the two-call case this also shows that the first call's wait
    // was dropped.
    run.RunToReal(last, 1 - kFrame);
    EXPECT_FALSE(Shown(gm.levelCompletePanel));
    EXPECT_TRUE(Shown(gm.player));
    EXPECT_EQ(GameManager::gameLevel, 2);
    run.RunToReal(last, 1);
    EXPECT_TRUE(Shown(gm.levelCompletePanel));
    EXPECT_FALSE(Shown(gm.player));
    EXPECT_FALSE(Shown(gm.IOTIMER));
    EXPECT_FALSE(Shown(gm.reviveOfferPanel));
    EXPECT_EQ(GameManager::gameLevel, 3);
    EXPECT_EQ(run.store.GetInt(Keys::gameLevel), 3);
    EXPECT_EQ(run.store.GetInt(Keys::PowerUp3x), 0);
    EXPECT_EQ(Time::timeScale(), 0.0f);  // the end panel freezes the game
    run.Run(2);
    // The level started at 2, so an end that ran twice would leave 4.
    EXPECT_EQ(GameManager::gameLevel, 3);  // one end only
  }
}

// Complete does not always finish a match. With a revive pending it leads to the offer and the
// level stays uncounted, but during a pause it goes straight to the end panel and counts it.
TEST(GameManagerComplete, APendingReviveIsOfferedUnlessTheMatchEndsDuringAPause) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "playing");
    MenuRun run(Offline);
    StartMatch(run);
    GameManager& gm = run.gm();
    gm.showReviveOffer = true;  // the player fish was just eaten
    if (paused) gm.Pause();
    gm.Complete();
    // These hold right after Complete, without a frame in between: ending a paused match closes
    // the pause panel and takes the immunity back at once, not after the one second wait.
    if (paused) {
      EXPECT_FALSE(Shown(gm.pausePanel));
      EXPECT_FALSE(GameManager::playerStats->immune);
    }
    run.Run(1.1);
    EXPECT_EQ(Shown(gm.reviveOfferPanel), !paused);
    EXPECT_EQ(Shown(gm.levelCompletePanel), paused);
    EXPECT_EQ(GameManager::gameLevel, paused ? 1 : 0);
    // The pending flag is used up on both paths, so it cannot bring up another offer later.
    EXPECT_FALSE(gm.showReviveOffer);
  }
}

TEST(GameManagerLeave, HomeAndRestartReloadOntoTheMenu) {
  for (bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "Restart" : "Home");
    MenuRun run(Offline);
    StartMatch(run);
    // The Ref is copied because instance is replaced by the reload. The copy turns false once its
    // object is destroyed, which is how the test knows that the old controller is gone.
    Ref<GameManager> old = GameManager::instance;
    old->Complete();
    run.Run(1.1);
    ASSERT_TRUE(Shown(old->levelCompletePanel));
    restart ? old->Restart() : old->Home();
    EXPECT_TRUE(Shown(AdsManager::instance->gameplayLoading));
    // The first frame performs the reload and the second runs the new controller's start, so the
    // menu state can be checked only after both.
    run.host.Step(kFrame);
    run.host.Step(kFrame);
    EXPECT_FALSE(old);
    ASSERT_TRUE(GameManager::instance);
    GameManager& gm = run.gm();
    EXPECT_EQ(run.SceneName(), "GamePlay");
    EXPECT_TRUE(Shown(gm.mainMenuPanel));
    EXPECT_FALSE(Shown(gm.hudPanel));
    EXPECT_FALSE(Shown(gm.levelCompletePanel));
    EXPECT_FALSE(Shown(gm.enemyGenerator));
    EXPECT_FALSE(GameManager::playerStats->enabled());
    // The end panel had stopped the game clock. The time scale is global, so leaving must set it
    // back to 1 or the new scene would stand still.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The level counted by the finished match survives the reload.
    EXPECT_EQ(GameManager::gameLevel, 1);
    // Five seconds are longer than the 3.9 s between Play and the match proper, so a start left
    // over from the old scene would show up here.
    run.Run(5);
    EXPECT_FALSE(Shown(gm.hudPanel));  // nothing starts on its own
  }
}

// The newGame flag is static, so it survives the reload that destroys the controller that set it.
// The new controller reads it at its start, clears it and plays at once; if it stayed set, a later
// reload would also skip the menu.
TEST(GameManagerLeave, NewGameGoesStraightIntoPlay) {
  MenuRun run(Offline);
  run.gm().NewGame();
  EXPECT_TRUE(GameManager::newGame);
  run.host.Step(kFrame);  // the reload
  // Taken after the reload but before the new controller starts, so the expected time below is 3.9
  // s plus that one frame, with two frames of tolerance.
  const double t0 = run.Now();
  run.host.Step(kFrame);  // the new GameManager's start
  GameManager& gm = run.gm();
  EXPECT_FALSE(GameManager::newGame);
  EXPECT_FALSE(Shown(gm.mainMenuPanel));
  EXPECT_TRUE(Shown(gm.enemyGenerator));
  EXPECT_TRUE(GameManager::playerStats->enabled());
  ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.hudPanel); }, 5));
  EXPECT_NEAR(run.Now() - t0, 3.9 + kFrame, 2 * kFrame);
}

TEST(GameManagerMenu, PanelsFromTheMenuAndBack) {
  MenuRun run;
  GameManager& gm = run.gm();
  // Back with nothing open changes nothing.
  gm.Back();
  EXPECT_TRUE(Shown(gm.mainMenuPanel));

  gm.OpenFishMenu();
  EXPECT_TRUE(Shown(gm.fishMenuPanel));
  EXPECT_FALSE(Shown(gm.fishMenuPanelPortrait));
  EXPECT_FALSE(Shown(gm.mainMenuPanel));
  EXPECT_TRUE(Shown(AdsManager::instance->gameplayLoading));
  gm.Back();
  EXPECT_FALSE(Shown(gm.fishMenuPanel));
  EXPECT_TRUE(Shown(gm.mainMenuPanel));

  gm.OpenGlobalLeaderBoard();
  EXPECT_TRUE(Shown(gm.globalLeaderBoard));
  EXPECT_FALSE(Shown(gm.mainMenuPanel));
  gm.Back();
  EXPECT_FALSE(Shown(gm.globalLeaderBoard));
  EXPECT_TRUE(Shown(gm.mainMenuPanel));

  // The quit button just asks. The device receives the request when QuitYes confirms it.
  gm.QuitBtn();
  EXPECT_TRUE(Shown(gm.quitPanel));
  EXPECT_FALSE(run.device.QuitRequested());
  gm.QuitYes();
  EXPECT_TRUE(run.device.QuitRequested());
}

// The rate and more-games buttons open their store page, or say in a short notice why not:
// no page set up yet, or the system could not open it.
TEST(GameManagerMenu, StoreButtonsOpenTheirPageOrSaySo) {
  struct Case {
    const char* name;
    std::string page;
    bool systemOpens;
    const char* notice;  // none: the page opened
  };
  const std::vector<Case> cases = {
      {"opens", "https://example.org/page", true, nullptr},
      {"no page set up", "", true, "The store page is not available yet"},
      {"the system cannot open it", "market://details?id=org.example.game", false, "Could not open the store page"},
  };
  for (const Case& c : cases) {
    for (bool rate : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (rate ? ", rate" : ", more games"));
      MenuRun run;
      GameManager& gm = run.gm();
      (rate ? GameManager::gameStorePage : GameManager::publisherStorePage) = c.page;
      std::vector<std::string> opened;
      // The handler stands in for the system: it records each address and answers as the case
      // says, so a refusal can be tested without leaving the game.
      run.device.SetOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return c.systemOpens;
      });
      ASSERT_TRUE(gm.menuNotice);
      GameObject* notice = gm.menuNotice.Get();
      EXPECT_FALSE(notice->activeInHierarchy());
      rate ? gm.RateUs() : gm.MOREGAMES();
      // An empty page must not reach the system at all. A page that is set is tried exactly once,
      // even when opening it fails.
      EXPECT_EQ(opened, c.page.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.page});
      EXPECT_EQ(notice->activeInHierarchy(), c.notice != nullptr);
      if (c.notice) {
        EXPECT_EQ(MenuRun::Label(gm.menuNoticeTxt), c.notice);
      }
      EXPECT_TRUE(Shown(gm.mainMenuPanel));
      // The menu stays usable under the notice, and three seconds are enough for the notice to go.
      run.Run(3);
      EXPECT_FALSE(notice->activeSelf()) << "the notice hides itself";
    }
  }
}

TEST(GameManagerMenu, FishMenuInPortraitOpensThePortraitCollection) {
  MenuRun run([](test::GameRun& r) { r.store.SetInt(Keys::isPortrait, 1); });
  run.Run(1);  // the layout swap
  GameManager& gm = run.gm();
  gm.OpenFishMenu();
  EXPECT_TRUE(Shown(gm.fishMenuPanelPortrait));
  EXPECT_FALSE(Shown(gm.fishMenuPanel));
  EXPECT_FALSE(Shown(gm.mainMenuPanel));
  gm.Back();
  EXPECT_FALSE(Shown(gm.fishMenuPanelPortrait));
  EXPECT_TRUE(Shown(gm.mainMenuPanel));
}

TEST(GameManagerBalance, SetCoinsAndSetGemsAddNeverBelowZeroAndClampAtTheTop) {
  struct Case {
    int stored, value, expected;
  };
  // The value is added to the stored balance and the sum is then held between 0 and INT_MAX. A
  // negative balance is not raised to zero first: -40 and 50 give 10, not 50. INT_MAX + 1 and
  // INT_MIN + INT_MIN do not fit an int, so the sum must not be formed in one.
  const std::vector<Case> cases = {
      {0, 25, 25},          {10, 5, 15},           {10, -10, 0},
      {10, -20, 0},         {-40, 0, 0},           {-40, 50, 10},
      {INT_MAX, 1, INT_MAX}, {INT_MAX - 5, INT_MAX, INT_MAX}, {2000000000, 2500, 2000002500},
      {0, INT_MIN, 0},      {INT_MIN, INT_MIN, 0},
  };
  MenuRun run;
  GameManager& gm = run.gm();
  for (const Case& c : cases) {
    for (bool coins : {true, false}) {
      const char* key = coins ? Keys::coins : Keys::Gems;
      SCOPED_TRACE(std::string(key) + " " + std::to_string(c.stored) + " + " + std::to_string(c.value));
      // The balance is stored behind the controller's back, so SetCoins and SetGems must start
      // from the store and not from a value remembered from the previous case.
      run.store.SetInt(key, c.stored);
      coins ? gm.SetCoins(c.value) : gm.SetGems(c.value);
      EXPECT_EQ(run.store.GetInt(key), c.expected);
      EXPECT_EQ(MenuRun::Label(coins ? gm.coinsTxt : gm.gemsText), std::to_string(c.expected));
    }
  }
}

TEST(GameManagerMenu, RankLabelFromTheEatenTotal) {
  struct Case {
    std::optional<int> killed;
    const char* label;
  };
  // The rank is 10000 minus half the eaten total, with the half cut towards zero: 3 / 2 is 1,
  // giving 9999, and -3 / 2 is -1, giving 10001, where rounding down would give 10002. It is not
  // limited at the bottom, so 20003 gives -1.
  const std::vector<Case> cases = {
      {std::nullopt, "10000"}, {1, "10000"}, {2, "9999"},  {3, "9999"},
      {19999, "1"},            {20000, "0"}, {20003, "-1"}, {-3, "10001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.killed ? std::to_string(*c.killed) : "absent");
    MenuRun run([&](test::GameRun& r) {
      if (c.killed) r.store.SetInt(Keys::EnemiesKilled, *c.killed);
    });
    EXPECT_EQ(MenuRun::Label(run.gm().rankText), c.label);
  }
}

TEST(GameManagerMenu, MatchLengthLabelIsTheStoredBonusPlus90Seconds) {
  struct Case {
    // Without a value the key is never written, and the label must read as if the bonus were 0.
    std::optional<int> ioTime;
    const char* label;
  };
  for (const Case& c : std::vector<Case>{{std::nullopt, "90 sec"}, {10, "100 sec"}, {30, "120 sec"}, {-90, "0 sec"}}) {
    SCOPED_TRACE(c.label);
    MenuRun run([&](test::GameRun& r) {
      if (c.ioTime) r.store.SetInt(Keys::IOTime, *c.ioTime);
    });
    EXPECT_EQ(MenuRun::Label(run.gm().playtime), c.label);
  }
}

// The portrait menu carries its own rank and match length labels: they must read the same as
// the landscape ones the match controller writes.
TEST(GameManagerMenu, PortraitMenuShowsTheSameRankAndMatchLength) {
  MenuRun run([](test::GameRun& r) {
    r.store.SetInt(Keys::isPortrait, 1);
    r.store.SetInt(Keys::EnemiesKilled, 10);
    r.store.SetInt(Keys::IOTime, 20);
  });
  run.Run(1);  // the layout swap
  OrientationManager* om = run.gm().orientationManager.Get();
  ASSERT_TRUE(om && om->portraitMenu);
  ASSERT_TRUE(Shown(om->portraitMenu));
  // The labels are found by their object names in the scene, so renaming PlayerCard, Rank or
  // MatchLength breaks this test.
  Transform* rank = om->portraitMenu->transform().Find("PlayerCard")->Find("Rank");
  Transform* length = om->portraitMenu->transform().Find("MatchLength");
  ASSERT_TRUE(rank && length);
  // 10 eaten give 10000 - 10 / 2 = 9995, and the bonus of 20 gives 90 + 20 = 110 seconds.
  EXPECT_EQ(rank->gameObject()->GetComponent<Text>()->text, "9995");
  EXPECT_EQ(length->gameObject()->GetComponent<Text>()->text, "110 sec");
}

// Each reward, paid out by a rewarded video watched to the end, reaches its effect; none of
// them is granted by pressing the button alone.
TEST(GameManagerRewards, EveryRewardTypeReachesItsEffect) {
  struct Case {
    const char* name;
    std::function<void(MenuRun&)> prepare;
    std::function<void(MenuRun&)> ask;     // the button, or the reward set by hand
    std::function<bool(MenuRun&)> effect;  // true once the reward took effect
  };
  // For rewards asked for without a button here: the type is set first, because it tells the
  // controller what to pay when the video has been watched.
  auto byHand = [](RewardType type) {
    return [type](MenuRun&) {
      AdsManager::rewardType = type;
      AdsManager::instance->ShowRewardedVideo();
    };
  };
  auto nothing = [](MenuRun&) {};
  bool fishBought = false;
  const std::vector<Case> cases = {
      {"time", nothing, [](MenuRun& r) { r.gm().IncreaseIOTimeBtn(); },
       [](MenuRun& r) { return r.store.GetInt(Keys::IOTime) == 10 && MenuRun::Label(r.gm().playtime) == "100 sec"; }},
      {"triple power-up", nothing, [](MenuRun& r) { r.gm().IOPower3XBtn(); },
       [](MenuRun& r) {
         PlayerStat* p = GameManager::playerStats.Get();
         // This reward also starts a match by itself, and the fish begins it at level 2000.
         return r.store.GetInt(Keys::PowerUp3x) == 1 && !Shown(r.gm().mainMenuPanel) && p && p->Level() == 2000;
       }},
      {"endless", nothing, [](MenuRun& r) { r.gm().EndlessPlayBtn(); },
       [](MenuRun& r) {
         return r.store.GetInt(Keys::EndlessLevel) == 1 && !Shown(r.gm().mainMenuPanel) &&
                Shown(r.gm().enemyGenerator);
       }},
      {"double reward",
       [](MenuRun& r) {
         // Stands in for a finished match that earned 150 coins and 4 gems, already booked.
         // Doubling adds the same amounts again, giving 300 and 8, and disables the button so that
         // it cannot pay twice.
         r.gm().coinsEarnedAtComplete = 150;
         r.gm().gemsEarnedAtComplete = 4;
         r.store.SetInt(Keys::coins, 150);
         r.store.SetInt(Keys::Gems, 4);
       },
       [](MenuRun& r) { r.gm().DoubleRewardBtn(); },
       [](MenuRun& r) {
         GameManager& gm = r.gm();
         Button* b = gm.doubleRewardBtn ? gm.doubleRewardBtn->GetComponent<Button>() : nullptr;
         return r.store.GetInt(Keys::coins) == 300 && r.store.GetInt(Keys::Gems) == 8 &&
                MenuRun::Label(gm.coinsEarnedTxt) == "300" && MenuRun::Label(gm.gemsEarnedTxt) == "8" &&
                MenuRun::Label(gm.coinsTxt) == "300" && b && !b->interactable;
       }},
      {"upgrade", [](MenuRun& r) { r.store.SetInt(Keys::EnemiesKilled, 10); }, byHand(RewardType::upgrade),
       // The rank label is read again once the upgrade effect is over.
       [](MenuRun& r) { return r.store.GetInt(Keys::playerRank) == 2 && MenuRun::Label(r.gm().rankText) == "9995"; }},
      {"2500 coins", [](MenuRun& r) { r.store.SetInt(Keys::coins, 7); },
       byHand(RewardType::TWoThousandFiveHundrerCoins),
       [](MenuRun& r) { return r.store.GetInt(Keys::coins) == 2507 && MenuRun::Label(r.gm().coinsTxt) == "2507"; }},
      {"fish", [&](MenuRun&) { GameManager::fishBuyReward = [&] { fishBought = true; }; },
       byHand(RewardType::FishBuy), [&](MenuRun&) { return fishBought; }},
      {"revive",
       [](MenuRun& r) {
         // The reward needs a real offer on screen, so the match is started and ended with a
         // revive pending; 1.1 s cover the one second wait.
         StartMatch(r);
         r.gm().showReviveOffer = true;
         r.gm().Complete();
         r.Run(1.1);
         ASSERT_TRUE(Shown(r.gm().reviveOfferPanel));
       },
       byHand(RewardType::Continue),
       [](MenuRun& r) {
         return r.gm().revived && Shown(r.gm().player) && !Shown(r.gm().reviveOfferPanel) &&
                !Shown(r.gm().levelCompletePanel);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuRun run;  // online: the ads load
    AdsSdk::Shared().SetVideoSeconds(1);
    run.Run(1.5);  // the first rewarded ad has loaded
    c.prepare(run);
    // A failed ASSERT inside prepare returns from that lambda alone, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    c.ask(run);
    run.host.Step(kFrame);
    // Checked one frame after asking, while the one second video cannot have finished. It also
    // proves that prepare did not already satisfy the effect.
    EXPECT_FALSE(c.effect(run)) << "granted without a video";
    EXPECT_TRUE(run.RunUntil([&] { return c.effect(run); }, 8));
    // The run stops on the first frame where the effect holds, so this shows that the ad had
    // closed by then.
    EXPECT_FALSE(AdsSdk::Shared().IsShowing());
  }
}

}  // namespace
}  // namespace rb
