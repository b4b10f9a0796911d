// The desktop review stand-in: operations complete at the queue's drain, tickets launch once,
// and a launch opens the store page only when one is set.
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/FakeDevice.h"
#include "platform/services/LogCapture.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/services/StoreReview.h"

namespace rb {
namespace {

class ReviewTest : public ::testing::Test {
 protected:
  ReviewTest() {
    device.SetOpenURLHandler([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // The options are static and shared by all clients, so they are reset here. Otherwise a forced
  // error or a store page would carry over into the next test.
  ~ReviewTest() override { StoreReview::SetOptions({}); }

  // Runs a whole request and hands back its ticket. Drain is what completes the operation, and it
  // also runs other work already queued. On a failed request the expectations record it and an
  // empty ticket is returned, so the caller continues without reading a missing value.
  ReviewInfo Ticket() {
    auto op = client.RequestReviewFlow();
    queue.Drain();
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->GetResult().has_value());
    return op->GetResult().value_or(ReviewInfo{});
  }

  testsupport::LogCapture log;
  // `device` and `queue` are declared before `client`, which is given pointers to them, so they
  // are built first and destroyed last.
  FakeDevice device;
  MainThreadQueue queue;
  StoreReview client{&device, &queue};
  std::vector<std::string> opened;
};

TEST_F(ReviewTest, RequestCompletesAtTheNextDrainWithATicket) {
  auto op = client.RequestReviewFlow();
  EXPECT_FALSE(op->IsDone());
  queue.Drain();
  ASSERT_TRUE(op->IsDone());
  EXPECT_EQ(op->Error(), ReviewErrorCode::NoError);
  EXPECT_TRUE(op->GetResult().has_value());
}

TEST_F(ReviewTest, RequestFailsOfflineOrWhenForced) {
  struct Case {
    const char* name;
    NetworkReachability net;
    ReviewErrorCode forced;
    ReviewErrorCode expected;
  };
  // The offline case forces nothing, so its error comes from reachability alone. The forced case
  // is online, so its error can come just from the options.
  const std::vector<Case> cases = {
      {"offline", NetworkReachability::NotReachable, ReviewErrorCode::NoError, ReviewErrorCode::ErrorRequestingFlow},
      {"forced", NetworkReachability::ReachableViaLocalAreaNetwork, ReviewErrorCode::StoreAppNotFound,
       ReviewErrorCode::StoreAppNotFound},
  };
  for (const auto& c : cases) {
    device.SetReachability(c.net);
    // The fields are, in order, the store page, the error forced on requests and the error forced
    // on launches.
    StoreReview::SetOptions({"", c.forced, ReviewErrorCode::NoError});
    auto op = client.RequestReviewFlow();
    queue.Drain();
    ASSERT_TRUE(op->IsDone()) << c.name;
    EXPECT_EQ(op->Error(), c.expected) << c.name;
    EXPECT_FALSE(op->GetResult().has_value()) << c.name;
  }
}

TEST_F(ReviewTest, LaunchOpensTheStorePageThroughTheDeviceOnlyWhenSet) {
  for (const std::string url : {"https://example.org/reefbite", ""}) {
    // Drops the page opened in the previous round, so the round with an empty address can prove
    // that nothing was opened.
    opened.clear();
    StoreReview::SetOptions({url});
    ReviewInfo ticket = Ticket();
    auto launch = client.LaunchReviewFlow(ticket);
    EXPECT_TRUE(opened.empty()) << "not before the drain";
    queue.Drain();
    ASSERT_TRUE(launch->IsDone());
    // A missing store page still counts as a successful launch. It shows up just as a normal log
    // line, checked after the loop.
    EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
    EXPECT_EQ(opened, url.empty() ? std::vector<std::string>{} : std::vector<std::string>{url});
  }
  EXPECT_TRUE(log.Contains(LogLevel::Normal, "no store page"));
}

TEST_F(ReviewTest, TicketLaunchesOnceEvenFromAnotherClient) {
  ReviewInfo ticket = Ticket();
  // A second client on the same device and queue: a spent ticket must be known outside the client
  // that issued or launched it.
  StoreReview otherClient(&device, &queue);
  auto first = otherClient.LaunchReviewFlow(ticket);
  auto second = client.LaunchReviewFlow(ticket);
  // An id that no request handed out is refused with the same error as a spent ticket.
  auto madeUp = client.LaunchReviewFlow(ReviewInfo{999999});
  // One drain settles the three launches together, and the one started first gets the ticket.
  queue.Drain();
  EXPECT_EQ(first->Error(), ReviewErrorCode::NoError);
  EXPECT_EQ(second->Error(), ReviewErrorCode::ErrorLaunchingFlow);
  EXPECT_EQ(madeUp->Error(), ReviewErrorCode::ErrorLaunchingFlow);
}

TEST_F(ReviewTest, ForcedLaunchErrorUsesUpTheTicket) {
  ReviewInfo ticket = Ticket();
  StoreReview::SetOptions({"https://example.org/reefbite", ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow});
  auto launch = client.LaunchReviewFlow(ticket);
  queue.Drain();
  EXPECT_EQ(launch->Error(), ReviewErrorCode::ErrorLaunchingFlow);
  EXPECT_TRUE(opened.empty());
  // The forced error is lifted before the retry, so the second failure can come just from the
  // ticket, which the failed launch has used up.
  StoreReview::SetOptions({"https://example.org/reefbite"});
  auto retry = client.LaunchReviewFlow(ticket);
  queue.Drain();
  EXPECT_EQ(retry->Error(), ReviewErrorCode::ErrorLaunchingFlow);
}

}  // namespace
}  // namespace rb
