#pragma once
// Small behaviours the play scene's objects carry: a scrolling texture, the canvas that
// follows the screen's orientation, and the name tag's readable size.
#include <functional>

#include "platform/core/Engine.h"

namespace rb {

class SpriteRenderer;

/// Scrolls the texture of the sprite renderer on its object by (offsetX, offsetY) per second
/// of game time.
class OffsetMover : public Behaviour {
 public:
  float offsetX = 0, offsetY = 0;
  void OnStart() override;
  void OnUpdate() override;

 private:
  Ref<SpriteRenderer> mat;
};

/// Gives the screen canvas on its object the reference size of the current orientation.
class OrientationCanvas : public Behaviour {
 public:
  Vec2 landscape{1280, 720};
  Vec2 portrait{720, 1280};
  void OnLateUpdate() override;
};

/// Places a UI rectangle per orientation: the narrow portrait screen needs another spot.
class OrientationPlacement : public Behaviour {
 public:
  Vec2 landscape{0, 0};
  Vec2 portrait{0, 0};
  void OnLateUpdate() override;
};

class Text;
class UiImage;

/// Keeps a bot's flag just left of its name, the pair centred over the fish, whatever the
/// name's width. Both sit on the tag's top centre.
class FlagBesideName : public Behaviour {
 public:
  Ref<Text> name;
  Ref<UiImage> flag;
  float gap = 0.08f;
  void OnLateUpdate() override;
};

/// Shows the same words as another label (one layout repeating the other's live values).
class MirrorText : public Behaviour {
 public:
  Ref<Text> source;
  void OnLateUpdate() override;
};

/// Keeps a fish's name tag readable: it grows with the fish, but only by a share of its scale.
class TagScale : public Behaviour {
 public:
  float share = 0.35f;
  void OnLateUpdate() override;
};

}  // namespace rb
