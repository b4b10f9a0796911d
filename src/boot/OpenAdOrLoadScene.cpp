#include "boot/OpenAdOrLoadScene.h"

#include "ads/AdsManager.h"
#include "common/Keys.h"
#include "common/Prefs.h"
#include "common/StoredCounter.h"

namespace rb {

void OpenAdOrLoadScene::OnStart() { StartRoutine(Begin()); }

// The waits keep to one schedule from the first splash frame, so the play scene loads 2.6 s in
// rather than 2.6 s plus part of a frame for every step.
Routine OpenAdOrLoadScene::Begin() {
  co_await Wait::GameSecondsOnSchedule(0.1);
  StartRoutine(Sequence());
}

Routine OpenAdOrLoadScene::Sequence() {
  AddToStored(Prefs(), Keys::UserSession, 1);
  co_await Wait::GameSecondsOnSchedule(0.5);
  if (AdsManager* ads = AdsManager::instance.Get()) ads->RequestRewarded();
  co_await Wait::GameSecondsOnSchedule(0.5);
  if (noti) noti->SetActive(true);
  co_await Wait::GameSecondsOnSchedule(0.5);
  if (review) review->SetActive(true);
  co_await Wait::GameSecondsOnSchedule(1.0);
  Engine::Get().LoadScene(Engine::Get().activeSceneIndex() + 1);
}

void LoadNextScene::NextScene() { Engine::Get().LoadScene(Engine::Get().activeSceneIndex()); }

}  // namespace rb
