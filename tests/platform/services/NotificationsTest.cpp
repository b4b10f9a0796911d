// The desktop notification stand-in with a manual clock: schedule, status, cancel, list.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/services/LogCapture.h"
#include "platform/services/Notifications.h"

namespace rb {
namespace {

using namespace std::chrono_literals;

class NotificationsTest : public ::testing::Test {
 protected:
  NotificationsTest() {
    service.RegisterChannel({"daily", "Daily", "reminders", NotificationImportance::High});
  }
  // Turns an offset into an absolute fire time using the clock at the moment of the call. Moving
  // `now` later does not shift notes already built.
  Notification Note(NotificationClock::duration after) {
    Notification n;
    n.title = "Come back";
    n.text = "The reef misses you";
    n.fireTime = now + after;
    return n;
  }

  // Declaration order matters here: `log` comes first so that it sees what the service logs and
  // outlives it, and `now` comes before the service whose clock reads it.
  testsupport::LogCapture log;
  // A fixed instant 50 years of 365 days after the clock's epoch, so results don't depend on when
  // the test runs.
  NotificationTime now = NotificationTime(std::chrono::hours(24 * 365 * 50));
  Notifications service{[this] { return now; }};
};

TEST_F(NotificationsTest, ScheduledUntilDueThenDelivered) {
  int id = service.SendNotification(Note(30min), "daily");
  ASSERT_GT(id, 0);
  EXPECT_EQ(service.CheckScheduledNotificationStatus(id), NotificationStatus::Scheduled);
  // 29 minutes is still early, and one more reaches exactly the fire time, which already counts as
  // due. No Poll is called, so the status query itself has to compare with the clock.
  now += 29min;
  EXPECT_EQ(service.CheckScheduledNotificationStatus(id), NotificationStatus::Scheduled);
  now += 1min;
  EXPECT_EQ(service.CheckScheduledNotificationStatus(id), NotificationStatus::Delivered);
  EXPECT_TRUE(service.ScheduledNotifications().empty());
  EXPECT_EQ(service.CheckScheduledNotificationStatus(id + 100), NotificationStatus::Unknown);
}

TEST_F(NotificationsTest, CancelByIdAndByKind) {
  int soon = service.SendNotification(Note(1min), "daily");
  // The note's own fire time is already due, so the 12 h delay must replace it. Otherwise `later`
  // would be delivered by the 2 minute mark and the bulk cancel of scheduled notes would leave it
  // alone.
  int later = service.SendNotificationAfter(Note(0min), 12h, "daily");
  int latest = service.SendNotification(Note(24h), "daily");
  EXPECT_EQ(service.ScheduledNotifications().size(), 3u);

  service.CancelNotification(latest);
  EXPECT_EQ(service.CheckScheduledNotificationStatus(latest), NotificationStatus::Unknown);

  now += 2min;  // `soon` is now on display
  service.CancelAllScheduledNotifications();
  EXPECT_EQ(service.CheckScheduledNotificationStatus(later), NotificationStatus::Unknown);
  EXPECT_EQ(service.CheckScheduledNotificationStatus(soon), NotificationStatus::Delivered);

  service.CancelAllDisplayedNotifications();
  EXPECT_EQ(service.CheckScheduledNotificationStatus(soon), NotificationStatus::Unknown);
}

TEST_F(NotificationsTest, ResendingAfterCancelLeavesOnePerOffsetInFireOrder) {
  // The way the game replaces its come-back set: send, and if scheduled, cancel and send again.
  const std::vector<NotificationClock::duration> offsets = {30min, 12h, 24h, 72h, 168h};
  for (auto offset : offsets) {
    int id = service.SendNotification(Note(offset), "daily");
    if (service.CheckScheduledNotificationStatus(id) == NotificationStatus::Scheduled) {
      service.CancelNotification(id);
      EXPECT_NE(service.SendNotification(Note(offset), "daily"), id) << "a cancelled id is not handed out again";
    }
  }
  auto pending = service.ScheduledNotifications();
  ASSERT_EQ(pending.size(), offsets.size());
  // Comparing index by index requires the list to be in ascending fire time, as `offsets` is.
  for (size_t i = 0; i < offsets.size(); ++i) EXPECT_EQ(pending[i].notification.fireTime, now + offsets[i]);
  // Five offsets sent twice each make 10 lines, so neither cancelling nor registering the channel
  // may log at this level.
  EXPECT_EQ(log.Count(LogLevel::Normal), 10) << "one line per notification sent";
}

TEST_F(NotificationsTest, UnknownChannelIsRefusedWithAnError) {
  // Real ids are above zero, which leaves -1 free to mean refusal.
  EXPECT_EQ(service.SendNotification(Note(1h), "nope"), -1);
  EXPECT_TRUE(service.ScheduledNotifications().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "nope"));
  EXPECT_FALSE(service.RegisterChannel({"", "nameless", "", NotificationImportance::Low}));
}

TEST_F(NotificationsTest, PollDeliversWhatIsDueOnce) {
  int id = service.SendNotification(Note(1h), "daily");
  // Poll is given its own time while `now` stays put. The status below is asked when the clock
  // still reads an hour before the fire time, so delivery must be remembered and not worked out
  // again.
  service.Poll(now + 2h);
  service.Poll(now + 3h);
  EXPECT_EQ(service.CheckScheduledNotificationStatus(id), NotificationStatus::Delivered);
  int deliveredLines = 0;
  // Adds 1 for a matching line and 0 otherwise. A second delivery at the later poll would make the
  // total 2.
  for (const auto& l : log.Lines()) deliveredLines += l.text.find("delivered") != std::string::npos;
  EXPECT_EQ(deliveredLines, 1);
}

}  // namespace
}  // namespace rb
