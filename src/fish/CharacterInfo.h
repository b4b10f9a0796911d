#pragma once
// A fish's name tag: its name, level, flag and off-screen arrow.
#include "platform/core/Engine.h"

namespace rb {

class Text;
class UiImage;

class CharacterInfo : public Behaviour {
 public:
  Ref<GameObject> info;
  Ref<Text> levelTxt;
  Ref<Text> nameTxt;
  Ref<UiImage> flagImg;
  Ref<UiImage> indicatorImg;
  /// Shown beside the level of a fish that can eat the player, so danger reads without colour.
  Ref<UiImage> dangerBadge;
};

}  // namespace rb
