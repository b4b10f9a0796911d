/*
 * Runs the store review in two steps: Request fetches the review info and Launch shows the dialog
 * with it, so Launch does nothing until a Request has succeeded. Both wait frame by frame without
 * blocking, and both stop early once the saved flag is set.
 */
#include "boot/InAppReviewManager.h"

#include "common/Keys.h"
#include "common/Prefs.h"
#include "platform/core/Log.h"

namespace rb {

void InAppReviewManager::OnCreate() {
  if (instance && instance.Get() != this) {
    Engine::Get().Destroy(gameObject());
    return;
  }
  instance = this;
  // It lives for the whole run, so its object leaves the splash scene for good.
  GameObject* root = gameObject();
  if (root->transform().parent()) root->transform().SetParent(nullptr);
  Engine::Get().DontDestroyOnLoad(root);
}

bool InAppReviewManager::EligibleForReview() const { return Prefs().GetInt(Keys::ReviewShown) != 1; }

Routine InAppReviewManager::Request() {
  if (!EligibleForReview()) co_return;
  _reviewManager = std::make_unique<StoreReview>();
  Log::Info("eligible True");
  Log::Info("manager not null ");
  if (_playReviewInfo) co_return;
  StoreReview::RequestOperation op = _reviewManager->RequestReviewFlow();
  while (!op->IsDone()) co_await Wait::NextFrame{};
  // On an error the info stays empty, so Launch returns at once.
  if (op->Error() != ReviewErrorCode::NoError) {
    Log::Info("Review Error{}", ReviewErrorName(op->Error()));
    co_return;
  }
  _playReviewInfo = op->GetResult();
}

Routine InAppReviewManager::Launch() {
  if (!EligibleForReview() || !_playReviewInfo || !_reviewManager) co_return;
  Log::Info("playreview not null ");
  StoreReview::LaunchOperation op = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
  while (!op->IsDone()) co_await Wait::NextFrame{};
  _playReviewInfo.reset();
  // Set when the flow finishes, even with an error, so the player is not asked again on later
  // runs.
  Prefs().SetInt(Keys::ReviewShown, 1);
  if (op->Error() != ReviewErrorCode::NoError) Log::Info("Review Error{}", ReviewErrorName(op->Error()));
}

}  // namespace rb
