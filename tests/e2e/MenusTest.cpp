// The menu panels in the whole play scene: the crown in the menu, name entry reaching the
// labels and the player, the matchmaking screen starting the match, and the stored leaderboard
// across scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Keys.h"
#include "e2e/MatchRun.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "match/Menus.h"
#include "platform/ui/InputField.h"

namespace rb {
namespace {

using test::MenuRun;
using test::Shown;

GameObject* Crown() {
  PlayerController* pc = GameManager::playerController.Get();
  return pc ? pc->crownImg.Get() : nullptr;
}

// The crown appears 0.1 game seconds after the menu shows and goes with the menu: to a panel
// that replaces it, and to the match.
TEST(MainMenuCrown, WornInTheMenuOnly) {
  MenuRun run;
  ASSERT_TRUE(Crown());
  run.Run(0.3);
  EXPECT_TRUE(Crown()->activeSelf());

  run.gm().OpenGlobalLeaderBoard();
  run.host.Step(test::kFrame);
  EXPECT_FALSE(Crown()->activeSelf());
  run.gm().Back();
  const double shown = run.Now();
  while (run.Now() < shown + 0.1 - test::kFrame) {
    EXPECT_FALSE(Crown()->activeSelf()) << "at " << run.Now() - shown;
    run.host.Step(test::kFrame);
  }
  run.Run(3 * test::kFrame);
  EXPECT_TRUE(Crown()->activeSelf());

  run.gm().Play();
  run.host.Step(test::kFrame);
  EXPECT_FALSE(Crown()->activeSelf());
}

// Home, then the first frame of the new play scene.
void Reload(MenuRun& run) {
  Ref<GameManager> old = GameManager::instance;
  run.gm().Home();
  ASSERT_TRUE(run.RunUntil([&] { return !old && GameManager::instance; }, 5));
  run.host.Step(test::kFrame);
}

struct NameRun : MenuRun {
  using MenuRun::MenuRun;
  GameObject* Panel() {
    Transform* t = gm().settings->transform().parent()->Find("NamePanel");
    return t ? t->gameObject() : nullptr;
  }
  NamePanel* Names() { return Panel() ? Panel()->GetComponent<NamePanel>() : nullptr; }
};

// A confirmed name reaches both menu labels, the player's ranking name and the store, and the
// next play scene shows it too; an empty one leaves the labels empty.
TEST(NameEntryInScene, ConfirmedNameReachesLabelsPlayerAndNextScene) {
  for (const char* typed : {"Nemo", ""}) {
    SCOPED_TRACE(typed);
    NameRun run;
    ASSERT_TRUE(run.Panel());
    EXPECT_EQ(MenuRun::Label(run.gm().nameTextLandscape), "You");
    run.Panel()->SetActive(true);
    run.host.Step(test::kFrame);
    ASSERT_TRUE(run.Names()->nameField);
    run.Names()->nameField->SetText(typed);
    run.Names()->ConfirmName();
    EXPECT_FALSE(Shown(run.Panel()));
    EXPECT_EQ(run.store.GetString(Keys::Name), typed);
    EXPECT_EQ(MenuRun::Label(run.gm().nameTextLandscape), typed);
    EXPECT_EQ(MenuRun::Label(run.gm().nameTextPortrait), typed);
    ASSERT_TRUE(GameManager::playerStats);
    EXPECT_EQ(GameManager::playerStats->playerName, typed);

    Reload(run);
    EXPECT_EQ(MenuRun::Label(run.gm().nameTextLandscape), typed);
  }
}

// Online, the match proper starts once every opponent is revealed: the HUD stays hidden while
// the screen still searches and shows with the last wait.
TEST(MatchMakingInScene, StartsTheMatchAfterTheLastReveal) {
  MenuRun run;
  run.gm().Play();
  ASSERT_TRUE(run.RunUntil([&] { return Shown(run.gm().matchMakingPanel); }, 5));
  MatchMaking* mm = run.gm().matchMakingPanel->GetComponent<MatchMaking>();
  ASSERT_TRUE(mm);
  while (!mm->players.empty() || Shown(run.gm().matchMakingPanel)) {
    ASSERT_FALSE(Shown(run.gm().hudPanel));
    run.host.Step(test::kFrame);
    ASSERT_LT(run.Now(), 30);
  }
  EXPECT_TRUE(Shown(run.gm().hudPanel));
  EXPECT_TRUE(Shown(run.gm().IOTIMER));
}

// With no slots to reveal the screen starts the match in its first frame and hides.
TEST(MatchMakingInScene, EmptyListStartsTheMatchAtOnce) {
  MenuRun run;
  MatchMaking* mm = run.gm().matchMakingPanel->GetComponent<MatchMaking>();
  ASSERT_TRUE(mm);
  mm->players.clear();
  run.gm().Play();
  ASSERT_TRUE(run.RunUntil([&] { return Shown(run.gm().matchMakingPanel); }, 5));
  EXPECT_FALSE(Shown(run.gm().hudPanel));
  run.host.Step(test::kFrame);
  EXPECT_TRUE(Shown(run.gm().hudPanel));
  EXPECT_FALSE(Shown(run.gm().matchMakingPanel));
}

// The stored leaderboard shows the same rows in every later play scene.
TEST(StoredLeaderBoardInScene, SameRowsAfterReload) {
  MenuRun run;
  run.gm().OpenGlobalLeaderBoard();
  run.host.Step(test::kFrame);
  GlobalLeaderBoard* board = run.gm().globalLeaderBoard->GetComponent<GlobalLeaderBoard>();
  ASSERT_TRUE(board);
  ASSERT_EQ(board->globalRankList.size(), 10u);
  std::vector<std::string> shown;
  for (size_t k = 0; k < 10; ++k) shown.push_back(board->globalRankList[k]->text + "=" + board->globalRankValueList[k]->text);
  EXPECT_EQ(board->globalRankValueList[0]->text, "50000");

  Reload(run);
  run.gm().OpenGlobalLeaderBoard();
  run.host.Step(test::kFrame);
  board = run.gm().globalLeaderBoard->GetComponent<GlobalLeaderBoard>();
  for (size_t k = 0; k < 10; ++k)
    EXPECT_EQ(board->globalRankList[k]->text + "=" + board->globalRankValueList[k]->text, shown[k]) << k;
}

// The loading overlay hides itself a fixed real time after each showing, also while the game
// clock is stopped, and it outlives a scene load.
TEST(LoadingOverlay, HidesItselfAfterAFixedRealTime) {
  MenuRun run;
  Ref<GameObject> overlay = AdsManager::instance->gameplayLoading;
  ASSERT_TRUE(overlay);
  LoadingGameplay* loading = overlay->GetComponent<LoadingGameplay>();
  ASSERT_TRUE(loading);
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    Time::SetTimeScale(scale);
    run.gm().OpenGlobalLeaderBoard();
    ASSERT_TRUE(Shown(overlay));
    const double from = run.RealNow();
    run.RunToReal(from, loading->showSeconds - 2 * test::kFrame);
    EXPECT_TRUE(Shown(overlay));
    run.RunToReal(from, loading->showSeconds + 2 * test::kFrame);
    EXPECT_FALSE(Shown(overlay));
    run.gm().Back();
    run.RunToReal(run.RealNow(), 1);
    Time::SetTimeScale(1);
  }
  Reload(run);
  EXPECT_TRUE(overlay);
  run.RunToReal(run.RealNow(), 1);
  EXPECT_FALSE(Shown(overlay));
  overlay->SetActive(true);
  loading->DeActivate();
  EXPECT_FALSE(Shown(overlay));
}

}  // namespace
}  // namespace rb
