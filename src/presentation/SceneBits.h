#pragma once
// Small behaviours the play scene's objects carry: counters and fills for panels, a scrolling
// texture, rotation pinning, self-removal for animation events, random sprites, a low-end
// switch, the canvas that follows the screen's orientation, and the name tag's readable size.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace rb {

class SpriteRenderer;
class Text;
class UiImage;
struct Sprite;

/// Counts its label from startingValue to finalValue over one second of game time.
class ChangeTextSmoothly : public Behaviour {
 public:
  int startingValue = 0;
  int finalValue = 0;
  void OnStart() override;

 private:
  Routine Count();
  float speed = 0;
  Ref<Text> text;
};

/// Fills an image towards the stage mark of "levelCompletedForIO", at `speed` per real second.
class FillSmoothly : public Behaviour {
 public:
  Ref<UiImage> imgToFill;
  float speed = 0;
  void OnStart() override;
  void OnUpdate() override;
  void OnFocusChanged(bool focused) override;

 private:
  float target = 0;
  bool skipFrame = false;
};

/// Its label shows the player's level, whole part only, as the panel opens.
class CoinCounter : public Behaviour {
 public:
  void OnStart() override;

 private:
  Ref<Text> coinTxt;
};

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
  /// Also when shown, so a panel's first frame is already in place.
  void OnEnable() override;
  void OnLateUpdate() override;
};

/// Takes the world rotation of `target` every frame.
class FollowRotation : public Behaviour {
 public:
  Ref<GameObject> target;
  void OnUpdate() override;
};

/// Pins its local rotation and position to the world values it had when it started.
class FreezeRotation : public Behaviour {
 public:
  void OnStart() override;
  void OnUpdate() override;

 private:
  float rotation = 0;
  Vec2 position{0, 0};
};

/// For animation events: removes its own object.
class DestroyObj : public Behaviour {
 public:
  void Destro();
};

/// For animation events: hides its own object.
class ObjectDisabler : public Behaviour {
 public:
  void DisableObject();
};

/// For the end of a reveal animation: the sprite is drawn unmasked in front, and the
/// transition pieces go away.
class TransitionScript : public Behaviour {
 public:
  Ref<GameObject> temp;
  void TransitionEnd();
};

/// Shows one sprite picked at random from `enemies`.
class RandomColor : public Behaviour {
 public:
  std::vector<std::shared_ptr<Sprite>> enemies;
  void OnStart() override;
};

/// Hides its object on a low-memory device.
class DisableIfLowEnd : public Behaviour {
 public:
  void OnStart() override;
};

/// Keeps a bot's flag just left of its name, the pair centred over the fish, whatever the
/// name's width. Both sit on the tag's top centre.
class FlagBesideName : public Behaviour {
 public:
  Ref<Text> name;
  Ref<UiImage> flag;
  float gap = 0.08f;
  void OnLateUpdate() override;

 private:
  // A name rarely changes once shown: its width is measured again only when it does.
  std::string measuredText_;
  float measuredSize_ = -1;
  bool measuredBold_ = false;
  unsigned measuredWith_ = 0;
  float nameWidth_ = 0;
};

/// Shows the same words as another label (one layout repeating the other's live values).
class MirrorText : public Behaviour {
 public:
  Ref<Text> source;
  void OnLateUpdate() override;
};

/// Keeps a fish's name tag readable: it grows with the fish, but only by a share of its scale,
/// and never so little that its smallest text drops under `minTextPixels` on screen however far
/// the camera has zoomed out.
class TagScale : public Behaviour {
 public:
  float share = 0.35f;
  float minTextPixels = 0;  ///< 0: no floor
  float smallestText = 0;   ///< the tag's smallest font size, world units at tag scale 1
  void OnLateUpdate() override;
};

}  // namespace rb
