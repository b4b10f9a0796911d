#pragma once
// Replaces the come-back notifications with a fresh set at every start of the app: 30 minutes,
// 12 hours, 1, 3 and 7 days from now. Low-memory devices get none, and keep what they had.
#include "platform/core/Engine.h"
#include "platform/services/Notifications.h"

namespace rb {

class AndroidNotifications : public Behaviour {
 public:
  static constexpr const char* kChannelId = "daily channel id";

  /// The service scheduled on; none means the device's own (Notifications::Shared()).
  Notifications* service = nullptr;

  void OnStart() override;

  static NotificationChannel Channel();
  static Notification MinuteWiseNotification(double minutes, NotificationTime now);
  static Notification HourWiseNotification(double hours, NotificationTime now);
  static Notification DayWiseNotification(double days, NotificationTime now);
};

}  // namespace rb
