/*
 * Simulates a review flow in two queued steps: a request issues a numbered ticket, and a launch
 * spends it and opens the store page. Each call returns its operation at once, and a callback
 * posted to the main-thread queue completes it during a drain. Clients share one ReviewState, so a
 * ticket issued through one client can be launched through another.
 */
#include "platform/services/StoreReview.h"

#include <mutex>
#include <set>
#include <utility>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/services/MainThreadQueue.h"

namespace rb {
namespace {

// Tickets outlive the client that asked for them (the game makes a new client per request),
// so the issued ones are kept per process.
struct ReviewState {
  std::mutex mutex;
  StoreReviewOptions options;
  // Starts at 1, so a default ReviewInfo, whose ticket is 0, matches no issued ticket.
  uint64_t nextTicket = 1;
  std::set<uint64_t> openTickets;
};

ReviewState& State() {
  static ReviewState state;
  return state;
}

}  // namespace

std::string_view ReviewErrorName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
    case ReviewErrorCode::StoreAppNotFound: return "StoreAppNotFound";
  }
  return "Unknown";
}

StoreReview::StoreReview(Device* device, MainThreadQueue* queue) : device_(device), queue_(queue) {}

StoreReview::RequestOperation StoreReview::RequestReviewFlow() {
  auto op = std::make_shared<ReviewOperation<ReviewInfo>>();
  Device* device = device_;
  MainThreadQueue& queue = queue_ ? *queue_ : MainThreadQueue::Shared();
  // The callback captures the operation and the device pointer instead of this, so the client may
  // be destroyed before the drain; a device passed in must still exist then.
  queue.Post([op, device] {
    Device& d = device ? *device : CurrentDevice();
    ReviewState& s = State();
    std::lock_guard lock(s.mutex);
    ReviewErrorCode error = s.options.forcedRequestError;
    if (error == ReviewErrorCode::NoError && d.Reachability() == NetworkReachability::NotReachable)
      error = ReviewErrorCode::ErrorRequestingFlow;
    if (error != ReviewErrorCode::NoError) {
      op->Complete(error, std::nullopt);
      return;
    }
    uint64_t ticket = s.nextTicket++;
    s.openTickets.insert(ticket);
    op->Complete(ReviewErrorCode::NoError, ReviewInfo{ticket});
  });
  return op;
}

StoreReview::LaunchOperation StoreReview::LaunchReviewFlow(const ReviewInfo& info) {
  auto op = std::make_shared<ReviewOperation<ReviewLaunched>>();
  Device* device = device_;
  MainThreadQueue& queue = queue_ ? *queue_ : MainThreadQueue::Shared();
  queue.Post([op, device, ticket = info.ticket] {
    std::string url;
    {
      ReviewState& s = State();
      std::lock_guard lock(s.mutex);
      // The erase below runs whether or not an error is forced, so a forced StoreAppNotFound still
      // spends the ticket, and launching it again without the hook gives ErrorLaunchingFlow.
      ReviewErrorCode error = s.options.forcedLaunchError;
      // A ticket launches once, used or not.
      if (s.openTickets.erase(ticket) == 0 && error == ReviewErrorCode::NoError) error = ReviewErrorCode::ErrorLaunchingFlow;
      if (error != ReviewErrorCode::NoError) {
        op->Complete(error, std::nullopt);
        return;
      }
      url = s.options.storePageURL;
    }
    // Opened outside the lock: the URL handler is the host's and may take its time.
    if (!url.empty()) (device ? *device : CurrentDevice()).OpenURL(url);
    else Log::Info("review flow launched; no store page is set, so nothing is opened");
    op->Complete(ReviewErrorCode::NoError, ReviewLaunched{});
  });
  return op;
}

void StoreReview::SetOptions(StoreReviewOptions options) {
  std::lock_guard lock(State().mutex);
  // Replaces the settings as a whole, and operations still waiting in the queue use the new ones,
  // since they read options when they run.
  State().options = std::move(options);
}

StoreReviewOptions StoreReview::Options() {
  std::lock_guard lock(State().mutex);
  return State().options;
}

}  // namespace rb
