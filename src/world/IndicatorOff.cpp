#include "world/IndicatorOff.h"

#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/Indicator.h"

namespace rb {

void IndicatorOffRelay::OnBecameVisible() {
  if (IndicatorOff* o = owner.Get()) o->Seen(true);
}

void IndicatorOffRelay::OnBecameInvisible() {
  if (IndicatorOff* o = owner.Get()) o->Seen(false);
}

Indicator* IndicatorOff::indicatorOf() const { return indicator.Get(); }

void IndicatorOff::OnCreate() {
  if (Transform* parent = transform().parent())
    indicator = parent->gameObject()->GetComponentInChildren<Indicator>(true);
  ListenToPicture();
}

// Again at start: a body put together piece by piece may get its picture after this component.
void IndicatorOff::OnStart() { ListenToPicture(); }

void IndicatorOff::ListenToPicture() {
  // The body's picture usually sits on a child of its own; the report comes from there. A fish
  // with no tag to tell (the player's) gets no listener.
  if (!indicator || relay || gameObject()->GetComponent<Renderer>()) return;
  SpriteRenderer* look = gameObject()->GetComponentInChildren<SpriteRenderer>(true);
  if (!look) return;
  relay = look->gameObject()->AddComponent<IndicatorOffRelay>();
  relay->owner = this;
}

void IndicatorOff::Seen(bool visible) {
  if (Indicator* i = indicator.Get()) i->OnVisibleWork(visible);
}

// A hidden graphic is out of view: it reports anew once shown, and only if it is in view, so a
// bot eaten on screen and brought back off screen gets its arrow again.
void IndicatorOff::OnDisable() { Seen(false); }

// The player's body drops this component at once; its picture keeps no stray listener.
void IndicatorOff::OnDestroy() {
  if (IndicatorOffRelay* r = relay.Get()) Engine::Get().Destroy(r);
}

}  // namespace rb
