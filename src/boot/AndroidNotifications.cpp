/*
 * Clears earlier notifications and schedules a new series from one reading of the service's clock.
 * The minute, hour and day helpers turn their amount into seconds, After finds the matching
 * wall-clock time, and ComeBack wraps it in the shared message.
 */
#include "boot/AndroidNotifications.h"

#include <chrono>
#include <ctime>

#include "ads/AdsManager.h"

namespace rb {
namespace {

Notification ComeBack(NotificationTime fireTime) {
  Notification n;
  n.title = "Come Back";
  n.text = "Time to head back to the game";
  n.largeIcon = "large_comback_icon";
  n.fireTime = fireTime;
  n.showTimestamp = true;
  return n;
}

// The offset is added to the local wall clock, as the phone shows it: a start at 23:50 is
// reminded at 23:50 a day later even across a daylight-saving change.
NotificationTime After(NotificationTime now, double seconds) {
  const auto offset = std::chrono::duration_cast<NotificationClock::duration>(std::chrono::duration<double>(seconds));
  const std::time_t t = NotificationClock::to_time_t(now);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return now + offset;
  // Kept aside because time_t is handled here in whole seconds; added back at the end, as is the
  // fraction of the offset that `whole` drops.
  const auto subSecond = now - NotificationClock::from_time_t(t);
  // Wall-clock arithmetic: read the local fields as if they were UTC, add, and map back.
  std::time_t wall = ::timegm(&local);
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(offset);
  wall += std::time_t(whole.count());
  std::tm target{};
  if (::gmtime_r(&wall, &target) == nullptr) return now + offset;
  // Lets mktime decide whether daylight saving applies on the target date, which may differ from
  // today.
  target.tm_isdst = -1;
  const std::time_t fire = std::mktime(&target);
  // If the local time cannot be converted, the reminder falls back to plain elapsed time.
  if (fire == std::time_t(-1)) return now + offset;
  return NotificationClock::from_time_t(fire) + subSecond + (offset - whole);
}

}  // namespace

NotificationChannel AndroidNotifications::Channel() {
  return {kChannelId, "daily channel", "for daily notcifications", NotificationImportance::High};
}

Notification AndroidNotifications::MinuteWiseNotification(double minutes, NotificationTime now) {
  return ComeBack(After(now, minutes * 60));
}
Notification AndroidNotifications::HourWiseNotification(double hours, NotificationTime now) {
  return ComeBack(After(now, hours * 3600));
}
Notification AndroidNotifications::DayWiseNotification(double days, NotificationTime now) {
  return ComeBack(After(now, days * 86400));
}

void AndroidNotifications::OnStart() {
  if (AdsManager::deviceCaliber == DeviceCaliber::lowDevice) return;
  Notifications& s = service ? *service : Notifications::Shared();
  // Cancelling comes first, since done later it would wipe the new set too. The channel is
  // registered before anything is sent to it.
  s.CancelAllScheduledNotifications();
  s.CancelAllDisplayedNotifications();
  s.RegisterChannel(Channel());

  const NotificationTime now = s.Now();
  const Notification schedule[] = {
      MinuteWiseNotification(30, now), HourWiseNotification(12, now), DayWiseNotification(1, now),
      DayWiseNotification(3, now), DayWiseNotification(7, now),
  };
  for (const Notification& n : schedule) {
    const int id = s.SendNotification(n, kChannelId);
    if (s.CheckScheduledNotificationStatus(id) == NotificationStatus::Scheduled) {
      // Cancelled before it is sent again, so that two copies are not left pending.
      s.CancelNotification(id);
      s.SendNotification(n, kChannelId);
    }
  }
}

}  // namespace rb
