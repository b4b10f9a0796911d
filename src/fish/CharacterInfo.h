#pragma once
// A fish's name tag: its name, level, flag and off-screen arrow.
#include "platform/core/Engine.h"

namespace rb {

class Indicator;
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
  /// The bot's off-screen indicator on this tag, set when it starts; none on the player's tag.
  Ref<Indicator> indicator;

  /// Shows a newly set level: the level label's text, and the indicator's cue, which follows
  /// the level rather than testing it every frame. The label reads whole levels, so it is
  /// written only when the whole level changes (a bite of food mostly adds a fraction).
  void ShowLevel(float level);

 private:
  Ref<Text> shownOn_;  // the label the whole level below was written to
  float shownWhole_ = 0;
};

}  // namespace rb
