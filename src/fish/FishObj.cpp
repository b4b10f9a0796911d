/*
 * Keeps a collection entry in step with the stored ownership flags. Refresh takes index from the
 * sibling position before UnlockObj builds its key from it, and SelectFish and Buy rely on that
 * index.
 */
#include "fish/FishObj.h"

#include "common/Keys.h"
#include "common/Prefs.h"
#include "fish/FishPanel.h"
#include "fish/PlayerController.h"
#include "match/GameManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace rb {

void FishObj::OnEnable() { Refresh(); }

void FishObj::Refresh() {
  index = transform().GetSiblingIndex();
  if (Text* label = fishType.Get()) label->text = fishRarity == FishRarity::coins ? "Common" : "Rare";
  UnlockObj();
}

void FishObj::UnlockObj() {
  const bool owned = Prefs().GetInt(Keys::FishOwned(index)) == 1;
  isBought = owned;
  if (lockObj) lockObj->SetActive(!owned);
  if (selectBtn) selectBtn->SetActive(owned);
}

void FishObj::SelectFish() {
  // An unowned species is only previewed: it is not stored, so FishPanel's OnDisable puts the
  // stored one back on the player.
  if (isBought) Prefs().SetInt(Keys::Fish, index);
  if (FishPanel* panel = FishPanel::instance.Get()) panel->SpriteChange(gameObject()->GetComponent<UiImage>());
  if (PlayerController* pc = GameManager::playerController.Get()) pc->ChangeFish(index);
}

void FishObj::Buy() {
  switch (fishRarity) {
    case FishRarity::video:
      // GrantCurrentFish in FishPanel.cpp reads this.
      FishPanel::currentObj = this;
      [[fallthrough]];
    case FishRarity::coins:
    case FishRarity::gems:
      Prefs().SetInt(Keys::FishOwned(index), 1);
      UnlockObj();
      break;
  }
}

}  // namespace rb
