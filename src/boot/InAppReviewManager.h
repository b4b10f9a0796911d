#pragma once
// Asks the store's review service for its rate-this-app dialog once the player has progressed,
// and never again once a review flow has been launched.
#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/services/StoreReview.h"

namespace rb {

class InAppReviewManager : public Behaviour {
 public:
  static inline Ref<InAppReviewManager> instance;

  void RequestInAppReview() { StartRoutine(Request()); }
  void ShowInAppReview() { StartRoutine(Launch()); }
  /// True when a review ticket is held.
  bool CheckRequestStatus() const { return _playReviewInfo.has_value(); }

  void OnCreate() override;

 private:
  bool EligibleForReview() const;
  Routine Request();
  Routine Launch();
  std::unique_ptr<StoreReview> _reviewManager;
  std::optional<ReviewInfo> _playReviewInfo;
};

}  // namespace rb
