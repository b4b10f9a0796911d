// The fish collection in the play scene: opening it, choosing a fish, the paid random draws
// and their roulette, ownership as the store holds it, and the video for coins.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/collection/CollectionRun.h"
#include "platform/services/AdsSdk.h"

namespace rb {
namespace {

using collectiontest::CollectionRun;
using collectiontest::OwnAllBut;
using test::kFrame;
using test::Shown;

/// Seeds the game's random source so that the next draw over `count` entries picks `winner`.
void SeedForWinner(CollectionRun& run, int count, int winner) {
  for (uint64_t seed = 1;; ++seed) {
    run.engine().random().Seed(seed);
    Random probe = run.engine().random();
    if (probe.RangeInt(0, count - 1) == winner) {
      run.engine().random().Seed(seed);
      return;
    }
  }
}

TEST(FishCollectionOpen, ShowsTheStoredChoiceAndListsTheSpeciesNotOwned) {
  CollectionRun run([](test::GameRun& r) {
    OwnAllBut(r, {0, 3, 11});
    r.store.SetInt(Keys::Fish, 7);
  });
  ASSERT_EQ(run.player().currentFish, 7);
  run.player().ChangeFish(2);  // so the opening has something to put right
  run.Open();
  // The very first opening, before the entries' own hooks ran, still lands on species 7.
  EXPECT_EQ(run.Highlighted(), 7);
  EXPECT_EQ(run.player().currentFish, 7);
  EXPECT_EQ(run.Buyable(), (std::vector<int>{0, 3, 11}));
  EXPECT_TRUE(run.DrawButtonsInteractable(true));
  EXPECT_EQ(run.entry(3).fishType->text, "Common");
  EXPECT_EQ(run.entry(11).fishType->text, "Rare");
}

// Only a stored 1 owns a species; anything else leaves it locked and in the draw.
TEST(FishCollectionOwnership, OnlyAStoredOneCountsAsOwned) {
  for (int stored : {1, 0, 2, -1, 100}) {
    SCOPED_TRACE(stored);
    CollectionRun run([&](test::GameRun& r) { r.store.SetInt(Keys::FishOwned(3), stored); });
    run.Open();
    FishObj& e = run.entry(3);
    const bool owned = stored == 1;
    EXPECT_EQ(e.isBought, owned);
    EXPECT_EQ(Shown(e.lockObj), !owned);
    EXPECT_EQ(Shown(e.selectBtn), owned);
    const std::vector<int> list = run.Buyable();
    EXPECT_EQ(std::find(list.begin(), list.end(), 3) != list.end(), !owned);
  }
}

// Choosing previews any entry but stores only an owned one; closing shows the stored choice.
TEST(FishCollectionChoose, LockedEntryIsPreviewedNotStoredAndClosingShowsTheChosenAgain) {
  struct Case {
    const char* name;
    bool owned;
    int storedAfter;
  };
  for (const Case& c : {Case{"locked", false, 4}, Case{"owned", true, 7}}) {
    SCOPED_TRACE(c.name);
    CollectionRun run([&](test::GameRun& r) { r.store.SetInt(Keys::FishOwned(7), c.owned ? 1 : 0); });
    run.Open();
    ASSERT_EQ(run.Highlighted(), 4);
    run.entry(7).gameObject()->GetComponent<Button>()->onClick.Invoke();  // a tap on the card
    EXPECT_EQ(run.Highlighted(), 7);
    EXPECT_EQ(run.entry(4).gameObject()->GetComponent<UiImage>()->sprite, run.panel().normalSprite);
    EXPECT_EQ(run.player().currentFish, 7);
    EXPECT_EQ(run.store.GetInt(Keys::Fish), c.storedAfter);
    run.gm().Back();
    EXPECT_FALSE(Shown(run.gm().fishMenuPanel));
    EXPECT_TRUE(Shown(run.gm().mainMenuPanel));
    EXPECT_EQ(run.player().currentFish, c.storedAfter);
  }
}

// A draw is paid only with the full price in hand; the balance may end at exactly 0.
TEST(FishCollectionDraw, PaysTheFullPriceOrDoesNothing) {
  struct Case {
    const char* name;
    const char* key;
    int balance;
    bool draws;
    std::function<void(FishPanel&)> press;
  };
  // Through the scene's own buttons.
  auto coins = [](FishPanel& p) { p.fishBuyCoinBtn->onClick.Invoke(); };
  auto gems = [](FishPanel& p) { p.fishBuyGemsBtn->onClick.Invoke(); };
  const std::vector<Case> cases = {
      {"5000 coins", Keys::coins, 5000, true, coins},
      {"4999 coins", Keys::coins, 4999, false, coins},
      {"20 gems", Keys::Gems, 20, true, gems},
      {"19 gems", Keys::Gems, 19, false, gems},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CollectionRun run([&](test::GameRun& r) {
      OwnAllBut(r, {2, 9});
      r.store.SetInt(c.key, c.balance);
    });
    run.Open();
    c.press(run.panel());
    EXPECT_EQ(run.store.GetInt(c.key), c.draws ? 0 : c.balance);
    EXPECT_EQ(run.blocked(), c.draws);
    run.Run(3);
    EXPECT_FALSE(run.blocked());
    EXPECT_EQ(run.Buyable().size(), c.draws ? 1u : 2u);
    EXPECT_EQ(run.store.GetInt(Keys::Fish), 4) << "a draw never changes the chosen species";
  }
}

// With nothing to win, or before the list is built, pressing a draw button takes nothing.
TEST(FishCollectionDraw, NoPaymentWithoutAListToDrawFrom) {
  for (bool allOwned : {true, false}) {
    SCOPED_TRACE(allOwned ? "everything owned" : "list not built yet");
    CollectionRun run([&](test::GameRun& r) {
      OwnAllBut(r, allOwned ? std::vector<int>{} : std::vector<int>{5});
      r.store.SetInt(Keys::coins, 6000);
      r.store.SetInt(Keys::Gems, 30);
    });
    if (allOwned) {
      run.Open();
      EXPECT_TRUE(run.DrawButtonsInteractable(false));
    } else {
      run.gm().OpenFishMenu();  // pressed in the same frame, before the 100 ms rebuild
    }
    run.panel().RandomBuyFishCoins();
    run.panel().RandomBuyFishGems();
    EXPECT_EQ(run.store.GetInt(Keys::coins), 6000);
    EXPECT_EQ(run.store.GetInt(Keys::Gems), 30);
    EXPECT_FALSE(run.blocked());
  }
}

// The roulette goes once through the list and on to the winner at 0.25 s steps, buys it,
// lifts the blocker 1 s later and rebuilds the list; with one entry left it runs twice over it.
TEST(FishCollectionDraw, RouletteVisitsTheListThenTheWinnerAndBuysIt) {
  struct Case {
    const char* name;
    std::vector<int> buyable;
    int winner;                    // position in the list
    std::vector<int> highlights;   // species, in order (a repeat of the same entry is not seen)
    bool buttonsAfter;
  };
  const std::vector<Case> cases = {
      {"three entries, winner 1", {2, 5, 9}, 1, {2, 5, 9, 2, 5}, true},
      {"one entry", {6}, 0, {6}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CollectionRun run([&](test::GameRun& r) {
      OwnAllBut(r, c.buyable);
      r.store.SetInt(Keys::coins, 5000);
    });
    run.Open();
    ASSERT_EQ(run.Buyable(), c.buyable);
    const int won = c.buyable[size_t(c.winner)];
    const int n = int(c.buyable.size());
    SeedForWinner(run, n, c.winner);
    const double t0 = run.Now();
    run.panel().RandomBuyFishCoins();
    ASSERT_TRUE(run.blocked());

    // Record every change of the highlight, and when the winner was bought.
    std::vector<int> seen{run.Highlighted()};
    std::vector<double> at{0};
    double boughtAt = -1, unblockedAt = -1;
    const double buyTime = (n + c.winner + 1) * FishPanel::kRouletteStep;
    while (run.Now() - t0 < buyTime + FishPanel::kAfterWin + 0.5) {
      run.host.Step(kFrame);
      const double t = run.Now() - t0;
      if (int h = run.Highlighted(); h != seen.back()) {
        seen.push_back(h);
        at.push_back(t);
      }
      if (boughtAt < 0 && run.entry(won).isBought) boughtAt = t;
      if (unblockedAt < 0 && !run.blocked()) unblockedAt = t;
    }
    EXPECT_EQ(seen, c.highlights);
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 0.25 * double(i), kFrame + 1e-6) << "step " << i;
    EXPECT_NEAR(boughtAt, buyTime, kFrame + 1e-6);
    EXPECT_NEAR(unblockedAt, buyTime + FishPanel::kAfterWin, kFrame + 1e-6);
    EXPECT_EQ(run.store.GetInt(Keys::FishOwned(won)), 1);
    EXPECT_FALSE(Shown(run.entry(won).lockObj));
    EXPECT_TRUE(Shown(run.entry(won).selectBtn));
    // The preview stays on the winner; the stored choice does not move.
    EXPECT_EQ(run.player().currentFish, won);
    EXPECT_EQ(run.store.GetInt(Keys::Fish), 4);
    std::vector<int> rest = c.buyable;
    rest.erase(rest.begin() + c.winner);
    EXPECT_EQ(run.Buyable(), rest);
    EXPECT_TRUE(run.DrawButtonsInteractable(c.buttonsAfter));
  }
}

// The video button pays 2500 coins, and only once the rewarded video has been watched.
TEST(FishCollectionVideo, WatchedVideoAdds2500Coins) {
  CollectionRun run([](test::GameRun& r) { r.store.SetInt(Keys::coins, 7); });
  AdsSdk::Shared().SetVideoSeconds(1);
  run.Run(1.5);  // the first rewarded ad has loaded
  run.Open();
  Transform* button = run.gm().fishMenuPanel->transform().Find("Shop")->Find("WatchVideo");
  ASSERT_TRUE(button);
  button->gameObject()->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(AdsManager::rewardType, RewardType::TWoThousandFiveHundrerCoins);
  run.host.Step(kFrame);
  EXPECT_EQ(run.store.GetInt(Keys::coins), 7) << "granted without a video";
  ASSERT_TRUE(run.RunUntil([&] { return run.store.GetInt(Keys::coins) == 2507; }, 8));
  EXPECT_EQ(test::MenuRun::Label(run.gm().coinsTxt), "2507");
  EXPECT_FALSE(AdsSdk::Shared().IsShowing());
}

// The FishBuy reward unlocks the video entry last bought through the roulette.
TEST(FishCollectionVideo, FishBuyRewardUnlocksTheLastVideoEntry) {
  CollectionRun run([](test::GameRun& r) { OwnAllBut(r, {10}); });
  AdsSdk::Shared().SetVideoSeconds(1);
  run.Run(1.5);
  run.Open();
  FishObj& video = run.entry(10);
  ASSERT_EQ(video.fishRarity, FishRarity::video);
  video.Buy();
  EXPECT_EQ(FishPanel::currentObj.Get(), &video);
  run.store.SetInt(Keys::FishOwned(10), 0);
  video.UnlockObj();
  ASSERT_FALSE(video.isBought);
  AdsManager::rewardType = RewardType::FishBuy;
  AdsManager::instance->ShowRewardedVideo();
  ASSERT_TRUE(run.RunUntil([&] { return video.isBought; }, 8));
  EXPECT_EQ(run.store.GetInt(Keys::FishOwned(10)), 1);
  EXPECT_FALSE(Shown(video.lockObj));
}

}  // namespace
}  // namespace rb
