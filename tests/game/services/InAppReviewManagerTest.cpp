// The review prompt: a ticket is asked for ahead of time, one launch uses it and ends the
// asking for good, and errors are only logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/InAppReviewManager.h"
#include "common/Keys.h"
#include "common/Prefs.h"
#include "platform/services/LogCapture.h"
#include "platform/services/StoreReview.h"
#include "support/GameRun.h"

namespace rb {
namespace {

class InAppReviewTest : public ::testing::Test {
 protected:
  InAppReviewTest() {
    GameObject* object = run.engine().CreateObject("Review");
    review = object->AddComponent<InAppReviewManager>();
  }
  ~InAppReviewTest() override { StoreReview::SetOptions({}); }

  // The service answers at the next frame's drain; a few frames see every routine through.
  void Settle() {
    for (int i = 0; i < 4; ++i) run.host.Step();
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& l : log.Lines()) out.push_back(l.text);
    return out;
  }
  int ReviewShown() { return Prefs().GetInt(Keys::ReviewShown); }

  testsupport::LogCapture log;
  test::GameRun run{false};
  InAppReviewManager* review = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(InAppReviewTest, RequestThenLaunchUsesTheTicketOnceAndEndsTheAsking) {
  EXPECT_FALSE(review->CheckRequestStatus());
  review->RequestInAppReview();
  Settle();
  EXPECT_TRUE(review->CheckRequestStatus());
  EXPECT_EQ(Texts(), (Lines{"eligible True", "manager not null "}));
  EXPECT_EQ(ReviewShown(), 0);

  review->ShowInAppReview();
  Settle();
  EXPECT_FALSE(review->CheckRequestStatus());
  EXPECT_EQ(ReviewShown(), 1);

  // Never again: neither routine reaches the service or the log.
  const size_t lines = log.Lines().size();
  review->RequestInAppReview();
  review->ShowInAppReview();
  Settle();
  EXPECT_FALSE(review->CheckRequestStatus());
  EXPECT_EQ(log.Lines().size(), lines);
}

TEST_F(InAppReviewTest, LaunchWithoutATicketDoesNothing) {
  review->ShowInAppReview();
  Settle();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(Prefs().HasKey(Keys::ReviewShown));
}

TEST_F(InAppReviewTest, ASecondRequestWithATicketHeldKeepsItAndAsksNothing) {
  review->RequestInAppReview();
  Settle();
  ASSERT_TRUE(review->CheckRequestStatus());
  // Were a new request made, it would fail and leave a "Review Error" line.
  StoreReview::SetOptions({"", ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError});
  review->RequestInAppReview();
  Settle();
  EXPECT_TRUE(review->CheckRequestStatus());
  EXPECT_EQ(Texts(), (Lines{"eligible True", "manager not null ", "eligible True", "manager not null "}));
  // The ticket still launches through the new client.
  StoreReview::SetOptions({});
  review->ShowInAppReview();
  Settle();
  EXPECT_TRUE(log.Contains(LogLevel::Normal, "playreview not null "));
  EXPECT_FALSE(log.Contains(LogLevel::Normal, "Review Error"));
  EXPECT_EQ(ReviewShown(), 1);
}

TEST_F(InAppReviewTest, ErrorsAreLoggedWithTheCodeNameRightAfterReviewError) {
  // A failed request leaves the player eligible.
  StoreReview::SetOptions({"", ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError});
  review->RequestInAppReview();
  Settle();
  EXPECT_FALSE(review->CheckRequestStatus());
  EXPECT_EQ(Texts().back(), "Review ErrorErrorRequestingFlow");
  EXPECT_EQ(ReviewShown(), 0);

  // A failed launch does not: the player is never asked again.
  StoreReview::SetOptions({"", ReviewErrorCode::NoError, ReviewErrorCode::StoreAppNotFound});
  review->RequestInAppReview();
  Settle();
  ASSERT_TRUE(review->CheckRequestStatus());
  review->ShowInAppReview();
  Settle();
  EXPECT_EQ(Texts().back(), "Review ErrorStoreAppNotFound");
  EXPECT_FALSE(review->CheckRequestStatus());
  EXPECT_EQ(ReviewShown(), 1);
}

TEST_F(InAppReviewTest, OnlyAStoredOneEndsEligibility) {
  for (int stored : {0, 2, -1}) {
    SCOPED_TRACE(stored);
    Prefs().SetInt(Keys::ReviewShown, stored);
    review->RequestInAppReview();
    Settle();
    EXPECT_TRUE(review->CheckRequestStatus());
  }
  Prefs().SetInt(Keys::ReviewShown, 1);
  review->ShowInAppReview();
  Settle();
  EXPECT_TRUE(review->CheckRequestStatus());  // held, but not launched
}

TEST_F(InAppReviewTest, ASecondControllerRemovesItselfAndTheFirstOutlivesSceneLoads) {
  EXPECT_EQ(InAppReviewManager::instance.Get(), review);
  GameObject* second = run.engine().CreateObject("Review2");
  second->AddComponent<InAppReviewManager>();
  run.host.Step();
  EXPECT_EQ(InAppReviewManager::instance.Get(), review);
  EXPECT_EQ(run.engine().FindObjectsOfType<InAppReviewManager>(true).size(), 1u);
  run.engine().LoadSceneNow(2);
  EXPECT_EQ(InAppReviewManager::instance.Get(), review);
}

}  // namespace
}  // namespace rb
