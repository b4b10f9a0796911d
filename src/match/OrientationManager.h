#pragma once
// Tells the game which orientation the screen is in and, after every orientation request,
// swaps the menu and collection layouts, moves the end-of-match content and resets the
// camera's base size.
#include "platform/core/Engine.h"
#include "platform/device/Device.h"

namespace rb {

class RectTransform;
class CameraFollow;

class OrientationManager : public Behaviour {
 public:
  static ScreenOrientation myScreenOrientation() { return CurrentDevice().GetOrientation(); }
  static bool isLandScape() {
    auto o = myScreenOrientation();
    return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
  }
  static bool isPortrait() {
    auto o = myScreenOrientation();
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
  }

  Ref<GameObject> landscapeShop, portraitShop, landScapeMenu, portraitMenu;
  Ref<RectTransform> completePanelContent;
  Ref<GameObject> nonClickableArea;
  Ref<CameraFollow> cam;
  ScreenOrientation lastOrientation = myScreenOrientation();

  void OnStart() override;
  void ChangeOrientation();

 private:
  Routine OrientationChange();
};

}  // namespace rb
