/*
 * Applies the screen layout after an orientation request. The routine switches UI input off,
 * waits, reads the orientation from the device and, if it differs from the one last applied, swaps
 * the panels, moves the end-of-match content and sets the camera's base size. lastOrientation
 * carries the applied state from one request to the next.
 */
#include "match/OrientationManager.h"

#include "ads/AdsManager.h"
#include "match/GameManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "presentation/CameraFollow.h"

namespace rb {

void OrientationManager::OnStart() {
  // The opposite kind, so the first run of the routine always applies a layout.
  lastOrientation = isPortrait() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void OrientationManager::ChangeOrientation() { StartRoutine(OrientationChange()); }

Routine OrientationManager::OrientationChange() {
  Ref<GameObject> uiInput;
  if (EventSystem* es = EventSystem::current()) uiInput = es->gameObject();
  if (uiInput) uiInput->SetActive(false);
  co_await Wait::GameSeconds(0.5);
  if (uiInput) uiInput->SetActive(true);
  ScreenOrientation now = myScreenOrientation();
  // A repeated request for portrait ends here; otherwise the end panel's content would move left
  // by another 100 each time.
  if (lastOrientation == now) co_return;
  lastOrientation = now;
  const bool portrait = isPortrait(), landscape = isLandScape();
  if (AdsManager::instance && nonClickableArea) nonClickableArea->SetActive(portrait);
  GameManager* gm = GameManager::instance.Get();
  if (gm) gm->mainMenuPanel = portrait ? portraitMenu : landScapeMenu;
  auto shown = [](const Ref<GameObject>& o) { return o && o->activeSelf(); };
  // One visible layout is enough to swap the pair; a closed collection stays closed.
  if (shown(landscapeShop) || shown(portraitShop)) {
    if (landscapeShop) landscapeShop->SetActive(landscape);
    if (portraitShop) portraitShop->SetActive(portrait);
  }
  if (shown(landScapeMenu) || shown(portraitMenu)) {
    if (landScapeMenu) landScapeMenu->SetActive(landscape);
    if (portraitMenu) portraitMenu->SetActive(portrait);
  }
  CameraFollow* c = cam.Get();
  if (portrait) {
    if (RectTransform* content = completePanelContent.Get())
      content->anchoredPosition = content->anchoredPosition - Vec2{100, 0};
    // Tested after the swap above: on a turn from landscape with the menu open, portraitMenu is
    // active only by now.
    if (c) c->baseSize = shown(portraitMenu) ? c->menuPortraitSize : c->portraitSize;
  } else {
    if (RectTransform* content = completePanelContent.Get()) content->anchoredPosition = {0, 0};
    if (c) c->baseSize = shown(landScapeMenu) ? c->menuLandScapeSize : c->landScapeSize;
  }
}

}  // namespace rb
