/*
 * Runs the fish collection panel, its highlight and its paid random draw. A draw takes the price,
 * raises the input blocker, moves the highlight along the unowned entries, buys the winner and
 * then schedules a rebuild of the list. SelectFish previews each entry on the player's fish as the
 * highlight passes, and OnDisable puts the stored species back. drawing_ lets one draw run at a
 * time and must be cleared on both ways out, the routine's end and the panel's hiding.
 */
#include "fish/FishPanel.h"

#include "ads/AdsManager.h"
#include "common/Keys.h"
#include "common/Prefs.h"
#include "common/SceneRefs.h"
#include "fish/PlayerController.h"
#include "match/GameManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"

namespace rb {
namespace {
// The FishBuy reward: the video entry last unlocked through Buy becomes owned for good.
void GrantCurrentFish() {
  FishObj* fish = FishPanel::currentObj.Get();
  if (!fish) {
    Log::Error("FishBuy reward: no fish entry is waiting for it; nothing granted");
    return;
  }
  Prefs().SetInt(Keys::FishOwned(fish->index), 1);
  fish->UnlockObj();
}
}  // namespace

void FishPanel::OnCreate() {
  if (!instance) instance = this;
  // A reward handler that is already set stays in place.
  if (!GameManager::fishBuyReward) GameManager::fishBuyReward = GrantCurrentFish;
}

void FishPanel::OnEnable() {
  // 1. The entries are enabled after their panel, so the chosen one is brought up to date
  // first: on the first showing it would still have species number 0.
  const int chosen = Prefs().GetInt(Keys::Fish);
  // The test for negatives comes before the cast, as -1 turned into size_t would be a huge index.
  FishObj* entry = chosen >= 0 && chosen < int(fishes.size()) ? fishes[size_t(chosen)].Get() : nullptr;
  if (entry) {
    entry->Refresh();
    entry->SelectFish();
  } else {
    Log::Error("FishPanel: no entry for the stored fish {} (the panel has {}); nothing highlighted", chosen,
               fishes.size());
  }
  // 2.
  UpdateListOfBuyableFish();
}

void FishPanel::OnDisable() {
  // Hiding stopped a running roulette: the input blocker must not stay up behind it.
  if (drawing_) {
    drawing_ = false;
    if (GameManager* gm = GameManager::instance.Get()) Show(gm->stopAllInput, false);
  }
  if (PlayerController* pc = GameManager::playerController.Get()) pc->ChangeFish(Prefs().GetInt(Keys::Fish));
}

void FishPanel::SpriteChange(UiImage* image) {
  // The old highlight is cleared before the new one is set, so choosing the same entry twice
  // leaves it highlighted.
  if (UiImage* last = lastSelectedImg.Get()) last->sprite = normalSprite;
  if (image) image->sprite = selectedSprite;
  lastSelectedImg = image;
}

void FishPanel::RandomBuyFishCoins() {
  GameManager* gm = GameManager::instance.Get();
  // A draw is paid only when it can run: the list exists and holds a species to win.
  if (!gm || drawing_ || allBuyableFish.empty() || Prefs().GetInt(Keys::coins) < kDrawCoins) return;
  gm->SetCoins(-kDrawCoins);
  StartDraw();
}

void FishPanel::RandomBuyFishGems() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || drawing_ || allBuyableFish.empty() || Prefs().GetInt(Keys::Gems) < kDrawGems) return;
  gm->SetGems(-kDrawGems);
  StartDraw();
}

void FishPanel::StartDraw() {
  drawing_ = true;
  if (GameManager* gm = GameManager::instance.Get()) Show(gm->stopAllInput, true);
  StartRoutine(BuyAtRanndom(allBuyableFish));
}

// The list is taken by value: the routine keeps its own copy across its waits, while RebuildList
// may clear allBuyableFish.
Routine FishPanel::BuyAtRanndom(std::vector<Ref<FishObj>> list) {
  if (list.empty()) co_return;
  const int winner = Engine::Get().random().RangeInt(0, int(list.size()) - 1);
  for (const Ref<FishObj>& fish : list) {
    if (FishObj* f = fish.Get()) f->SelectFish();
    co_await Wait::GameSeconds(kRouletteStep);
  }
  // With five entries and winner 2, the highlight visits 0 to 4 and then 0, 1 and 2, eight steps
  // in all, ending on the winner.
  for (int i = 0; i <= winner; ++i) {
    if (FishObj* f = list[size_t(i)].Get()) f->SelectFish();
    co_await Wait::GameSeconds(kRouletteStep);
  }
  if (FishObj* f = list[size_t(winner)].Get()) f->Buy();
  co_await Wait::GameSeconds(kAfterWin);
  drawing_ = false;
  if (GameManager* gm = GameManager::instance.Get()) Show(gm->stopAllInput, false);
  UpdateListOfBuyableFish();
}

void FishPanel::UpdateListOfBuyableFish() { StartRoutine(RebuildListLater()); }

Routine FishPanel::RebuildListLater() {
  // RebuildList filters on isBought, which entries read when they are enabled, after this panel;
  // rebuilding at once on a first showing would take owned species for unowned.
  co_await Wait::RealSeconds(kListRebuildDelay);
  RebuildList();
}

void FishPanel::RebuildList() {
  allBuyableFish.clear();
  if (GameObject* parent = fishParent.Get())
    for (FishObj* fish : parent->GetComponentsInChildren<FishObj>()) allBuyableFish.push_back(fish);
  // Going backwards means an erase shifts only entries already checked.
  for (size_t i = allBuyableFish.size(); i-- > 0;) {
    FishObj* fish = allBuyableFish[i].Get();
    if (!fish || fish->isBought) allBuyableFish.erase(allBuyableFish.begin() + std::ptrdiff_t(i));
  }
  const bool any = !allBuyableFish.empty();
  if (Button* b = fishBuyCoinBtn.Get()) b->interactable = any;
  if (Button* b = fishBuyGemsBtn.Get()) b->interactable = any;
}

void FishPanel::WatchAdForCoins() {
  AdsManager* ads = AdsManager::instance.Get();
  if (!ads) return;
  ads->IsRewardedAvailable();
  AdsManager::rewardType = RewardType::TWoThousandFiveHundrerCoins;
  ads->ShowRewardedVideo();
}

}  // namespace rb
