#pragma once
// The fish collection in the real play scene: a run brought to the menu on the keys a test
// writes first, with the landscape collection opened and its buyable list built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Keys.h"
#include "e2e/MatchRun.h"
#include "fish/FishObj.h"
#include "fish/FishPanel.h"
#include "fish/PlayerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"

namespace rb::collectiontest {

using test::kFrame;
using test::Shown;

/// Every species owned except `notOwned` (the boot still owns and chooses species 4).
inline void OwnAllBut(test::GameRun& r, const std::vector<int>& notOwned) {
  for (int i = 0; i < 12; ++i) r.store.SetInt(Keys::FishOwned(i), 1);
  for (int i : notOwned) r.store.SetInt(Keys::FishOwned(i), 0);
}

struct CollectionRun : test::MenuRun {
  template <class Prepare>
  explicit CollectionRun(Prepare prepare) : MenuRun(prepare) {}
  CollectionRun() : MenuRun() {}

  FishPanel& panel() { return *gm().fishMenuPanel->GetComponent<FishPanel>(); }
  FishObj& entry(int i) { return *panel().fishes[size_t(i)].Get(); }
  PlayerController& player() { return *GameManager::playerController.Get(); }
  bool blocked() { return Shown(gm().stopAllInput); }

  /// Opens the collection and runs until its buyable list is built (100 ms of real time).
  void Open() {
    gm().OpenFishMenu();
    const double t = RealNow();
    RunToReal(t, FishPanel::kListRebuildDelay);
    host.Step(kFrame);
  }
  /// The species numbers in the buyable list.
  std::vector<int> Buyable() {
    std::vector<int> out;
    for (const Ref<FishObj>& f : panel().allBuyableFish) out.push_back(f ? f->index : -1);
    return out;
  }
  /// The entry that holds the highlight, or -1.
  int Highlighted() {
    UiImage* img = panel().lastSelectedImg.Get();
    for (int i = 0; i < int(panel().fishes.size()); ++i)
      if (img && img->gameObject() == entry(i).gameObject()) return img->sprite == panel().selectedSprite ? i : -1;
    return -1;
  }
  bool DrawButtonsInteractable(bool expected) {
    return panel().fishBuyCoinBtn->interactable == expected && panel().fishBuyGemsBtn->interactable == expected;
  }
};

}  // namespace rb::collectiontest
