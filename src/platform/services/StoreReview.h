#pragma once
// The desktop stand-in for the store's in-app review service. A client requests a review flow
// (a ticket) and launches it; both are asynchronous operations that complete on a later drain
// of the main-thread queue, and the caller polls IsDone() once per frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rb {

class Device;
class MainThreadQueue;

/// The service's error codes, with its numbers.
enum class ReviewErrorCode { NoError = 0, ErrorRequestingFlow = 1, ErrorLaunchingFlow = 2, StoreAppNotFound = 3 };

/// The code's name as the game logs it ("ErrorRequestingFlow").
std::string_view ReviewErrorName(ReviewErrorCode code);

/// A ticket for one launch of the review flow.
struct ReviewInfo {
  uint64_t ticket = 0;
};

/// One asynchronous review operation. Shared by the client and the caller; it stays valid after
/// the client is gone. Read it on the main thread.
template <class Result>
class ReviewOperation {
 public:
  bool IsDone() const { return done_; }
  /// NoError on success; meaningful once IsDone().
  ReviewErrorCode Error() const { return error_; }
  /// The ticket of a successful request; none before completion or after an error.
  const std::optional<Result>& GetResult() const { return result_; }

  void Complete(ReviewErrorCode error, std::optional<Result> result) {
    error_ = error;
    result_ = std::move(result);
    done_ = true;
  }

 private:
  bool done_ = false;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  std::optional<Result> result_;
};

struct ReviewLaunched {};

/// Process-wide settings of the desktop review service.
struct StoreReviewOptions {
  /// The game's own store page, opened through the device by a launch; empty: only logged.
  std::string storePageURL;
  /// Test hooks: force the next requests / launches to end with this code (NoError: normal).
  ReviewErrorCode forcedRequestError = ReviewErrorCode::NoError;
  ReviewErrorCode forcedLaunchError = ReviewErrorCode::NoError;
};

class StoreReview {
 public:
  using RequestOperation = std::shared_ptr<ReviewOperation<ReviewInfo>>;
  using LaunchOperation = std::shared_ptr<ReviewOperation<ReviewLaunched>>;

  /// A review-service client. `device` and `queue` are not owned; nullptr means CurrentDevice()
  /// and the shared queue, read when an operation completes.
  explicit StoreReview(Device* device = nullptr, MainThreadQueue* queue = nullptr);

  /// Asks for a ticket. Completes at the next drain: with a ticket when the device is online,
  /// else with ErrorRequestingFlow.
  RequestOperation RequestReviewFlow();
  /// Launches the flow with a ticket this service issued and has not launched yet. Completes at
  /// the next drain with success, opening the store page if one is set; an unknown or used
  /// ticket ends with ErrorLaunchingFlow.
  LaunchOperation LaunchReviewFlow(const ReviewInfo& info);

  static void SetOptions(StoreReviewOptions options);
  static StoreReviewOptions Options();

 private:
  Device* device_;
  MainThreadQueue* queue_;
};

}  // namespace rb
