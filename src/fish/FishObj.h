#pragma once
// One entry of the fish collection: a species, whether the player owns it, its lock and its
// choose button. The entry's position among its siblings is its species number.
#include "common/Enums.h"
#include "platform/core/Engine.h"

namespace rb {

class Text;
class UiImage;

class FishObj : public Behaviour {
 public:
  // Scene values.
  FishRarity fishRarity = FishRarity::coins;
  /// Shown while the species is not owned.
  Ref<GameObject> lockObj;
  /// The choose button, shown while the species is owned.
  Ref<GameObject> selectBtn;
  /// The rarity label ("Common" or "Rare").
  Ref<Text> fishType;
  /// Display only: the scene shows the icon of the entry's rarity; no code changes them.
  Ref<UiImage> coinImg, diamondImg, videoImg;
  Ref<Text> costTxt;

  // Set by the code.
  bool isBought = false;
  int index = 0;

  /// Reads the species number, the rarity label and the owned state; done whenever the entry
  /// is shown, and by the panel when it needs an entry up to date before its own hooks ran.
  void Refresh();
  /// Owned := the stored "Fish" + index is exactly 1; shows the lock or the choose button.
  void UnlockObj();
  /// Highlights the entry, shows its species on the player's fish and, if owned, stores it as
  /// the chosen species.
  void SelectFish();
  /// Makes the species owned (takes no currency: the draw buttons already did).
  void Buy();

  void OnEnable() override;
};

}  // namespace rb
