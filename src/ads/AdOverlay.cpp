/*
 * Polls the ads SDK every frame and mirrors its state on screen, touching the overlay's active
 * flag only when it differs.
 */
#include "ads/AdOverlay.h"

#include <cmath>
#include <string>

#include "platform/services/AdsSdk.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace rb {

void AdOverlay::OnUpdate() {
  AdsSdk& sdk = AdsSdk::Shared();
  bool showing = sdk.IsShowing();
  if (GameObject* s = screen.Get(); s && s->activeSelf() != showing) s->SetActive(showing);
  if (!showing) return;
  // Rounded up: 2.1 s left reads as 3 s.
  if (Text* t = countdown.Get()) t->text = "Reward in " + std::to_string(int(std::ceil(sdk.SecondsLeft()))) + " s";
  if (UiImage* p = progress.Get()) p->fillAmount = float(sdk.ShowProgress());
}

}  // namespace rb
