#pragma once
// Keeps the player fish in the centre of the view and zooms out as it grows.
#include "platform/core/Engine.h"

namespace rb {

class Camera;

class CameraFollow : public Behaviour {
 public:
  Ref<GameObject> target;
  float camSizeSpeed = 2.0f;      ///< per second
  float playerSizeFactor = 2.0f;  ///< view size added per unit of the player's scale
  float baseSize = 8;
  float menuLandScapeSize = 3.5f;
  float menuPortraitSize = 6.0f;
  float landScapeSize = 8;
  float portraitSize = 20;

  void OnStart() override;
  /// Ends the start routine too: a camera disabled before it found its target never follows.
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  Routine Begin();
  Ref<Camera> cam;
  float currentSize = 0;
};

}  // namespace rb
