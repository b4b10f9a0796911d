#pragma once
// The fish collection panel: lists every species, lets the player choose an owned one, and
// sells random draws of the species not owned yet for coins or gems. One panel exists per
// screen layout; the first one created is `instance`.
#include <memory>
#include <vector>

#include "fish/FishObj.h"
#include "platform/core/Engine.h"

namespace rb {

class Button;
class UiImage;
struct Sprite;

class FishPanel : public Behaviour {
 public:
  /// Costs of one random draw.
  static constexpr int kDrawCoins = 5000;
  static constexpr int kDrawGems = 20;
  /// The roulette's step and the pause after the winner is unlocked (game seconds), and the
  /// wait before the buyable list is rebuilt (real seconds).
  static constexpr double kRouletteStep = 0.25;
  static constexpr double kAfterWin = 1.0;
  static constexpr double kListRebuildDelay = 0.1;

  /// The first panel created; entries report their highlighting to it.
  static inline Ref<FishPanel> instance;
  /// The video entry last unlocked through Buy; the FishBuy reward unlocks it.
  static inline Ref<FishObj> currentObj;

  // Scene values.
  /// The entries by species number.
  std::vector<Ref<FishObj>> fishes;
  /// The highlighted and the normal look of an entry.
  std::shared_ptr<Sprite> selectedSprite, normalSprite;
  /// The list object whose children are the entries.
  Ref<GameObject> fishParent;
  Ref<Button> fishBuyCoinBtn, fishBuyGemsBtn;

  // Set by the code.
  Ref<UiImage> lastSelectedImg;
  /// The entries not owned yet, in list order; rebuilt when the panel is shown and after a draw.
  std::vector<Ref<FishObj>> allBuyableFish;

  /// The draw buttons: pay, then run the roulette over the buyable entries.
  void RandomBuyFishCoins();
  void RandomBuyFishGems();
  /// The video button: 2500 coins once a rewarded video is watched to the end.
  void WatchAdForCoins();
  /// Moves the highlight to `image`.
  void SpriteChange(UiImage* image);
  /// Rebuilds `allBuyableFish` 100 ms from now and sets the draw buttons by it.
  void UpdateListOfBuyableFish();
  /// The roulette: once through `list`, on to a random winner, which is bought.
  Routine BuyAtRanndom(std::vector<Ref<FishObj>> list);

  /// A draw is running (from the payment until the blocker goes).
  bool drawing() const { return drawing_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartDraw();
  Routine RebuildListLater();
  void RebuildList();
  bool drawing_ = false;
};

}  // namespace rb
