// The main-thread queue that ad and review callbacks travel through (suite named for its
// first user so it runs with the ads tests).
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/services/LogCapture.h"
#include "platform/services/MainThreadQueue.h"

namespace rb {
namespace {

TEST(AdsQueue, WorkPostedWhileDrainingWaitsForTheNextDrain) {
  MainThreadQueue queue;
  std::vector<int> ran;
  queue.Post([&] {
    ran.push_back(1);
    queue.Post([&] { ran.push_back(3); });
  });
  queue.Post([&] { ran.push_back(2); });
  EXPECT_EQ(queue.Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(AdsQueue, ThrowingCallbackIsLoggedAndTheRestStillRun) {
  testsupport::LogCapture log;
  MainThreadQueue queue;
  int after = 0;
  queue.Post([] { throw std::runtime_error("handler failed"); });
  queue.Post([&] { ++after; });
  EXPECT_EQ(queue.Drain(), 2u);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "handler failed"));
}

TEST(AdsQueue, PostsFromManyThreadsAllArrive) {
  MainThreadQueue queue;
  int ran = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) queue.Post([&] { ++ran; });
    });
  for (auto& t : threads) t.join();
  queue.Drain();
  EXPECT_EQ(ran, 8 * 500);
}

}  // namespace
}  // namespace rb
