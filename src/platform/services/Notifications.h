#pragma once
// The desktop stand-in for the phone's local notification service: channels, scheduled
// notifications with integer ids, status, cancel. Nothing is persisted and nothing pops up:
// a notification counts as delivered once its fire time has passed.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace rb {

/// The service's importance levels, with the numbers it uses.
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
};

using NotificationClock = std::chrono::system_clock;
using NotificationTime = NotificationClock::time_point;

struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;  ///< app icon name; empty means the service's default
  std::string largeIcon;
  NotificationTime fireTime{};
  bool showTimestamp = true;
};

/// Status numbers as the service reports them.
enum class NotificationStatus { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };

struct ScheduledNotification {
  int id = 0;
  std::string channelId;
  Notification notification;
};

class Notifications {
 public:
  using NowFunction = std::function<NotificationTime()>;

  /// `now` reads the device's clock (the system clock unless a test passes its own).
  explicit Notifications(NowFunction now = {});

  /// Adds or replaces a channel. False (and an error line) when the id is empty.
  bool RegisterChannel(const NotificationChannel& channel);
  /// Schedules `notification` on a registered channel; returns its id (> 0), or -1 with an
  /// error line when the channel is unknown. Logs one normal line per notification.
  int SendNotification(const Notification& notification, const std::string& channelId);
  /// As SendNotification, firing `delay` after now.
  int SendNotificationAfter(Notification notification, NotificationClock::duration delay, const std::string& channelId);

  /// Scheduled until the fire time, Delivered after it (until cancelled), Unknown for an id this
  /// service never issued or has cancelled.
  NotificationStatus CheckScheduledNotificationStatus(int id);
  void CancelNotification(int id);
  /// Drops the ones not yet due.
  void CancelAllScheduledNotifications();
  /// Drops the ones already delivered.
  void CancelAllDisplayedNotifications();
  void CancelAllNotifications();
  /// Not yet due at now, in fire-time order.
  std::vector<ScheduledNotification> ScheduledNotifications();
  /// Marks what is due at `now` as delivered (one log line each). Queries do this by themselves.
  void Poll(NotificationTime now);

  /// The device's clock as this service reads it.
  NotificationTime Now() const { return now_(); }

  /// The process-wide service.
  static Notifications& Shared();

 private:
  struct Entry {
    ScheduledNotification scheduled;
    bool delivered = false;
  };
  void PollLocked(NotificationTime now);

  std::mutex mutex_;
  NowFunction now_;
  std::map<std::string, NotificationChannel> channels_;
  std::map<int, Entry> entries_;
  int nextId_ = 1;
};

}  // namespace rb
