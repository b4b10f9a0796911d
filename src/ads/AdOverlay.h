#pragma once
// Shows the desktop's stand-in for a full-screen video ad while the ads SDK plays one.
#include "platform/core/Engine.h"

namespace rb {

class Text;
class UiImage;

/// Sits on an always-shown object (the ads manager's) and shows `screen` during a video.
class AdOverlay : public Behaviour {
 public:
  Ref<GameObject> screen;
  Ref<Text> countdown;
  Ref<UiImage> progress;

  void OnUpdate() override;
};

}  // namespace rb
