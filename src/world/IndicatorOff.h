#pragma once
// On a bot's body: tells the bot's name tag when the fish's graphic enters or leaves the view.
// The player's body never keeps one.
#include "platform/core/Engine.h"

namespace rb {

class Indicator;
class IndicatorOff;

/// Passes the visibility reports of the body's sprite on to its IndicatorOff: the engine tells
/// only the behaviours on the renderer's own object.
class IndicatorOffRelay : public Behaviour {
 public:
  Ref<IndicatorOff> owner;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;
};

class IndicatorOff : public Behaviour {
 public:
  /// The tag this body reports to; none when the fish has no tag.
  Indicator* indicatorOf() const;
  /// Reports from the graphic (directly, or through the relay on the sprite below).
  void Seen(bool visible);

  void OnCreate() override;
  void OnStart() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnBecameVisible() override { Seen(true); }
  void OnBecameInvisible() override { Seen(false); }

 private:
  void ListenToPicture();
  Ref<Indicator> indicator;
  Ref<IndicatorOffRelay> relay;
};

}  // namespace rb
