/*
 * Keeps channels and notifications in memory and works out delivery by comparing fire times with
 * the clock. No timer runs: an entry turns from scheduled to delivered when a query, a bulk cancel
 * by state or Poll reaches PollLocked. The calls share channels_, entries_ and nextId_ under
 * mutex_, and a channel must be registered before a notification is sent to it.
 */
#include "platform/services/Notifications.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <utility>

#include "platform/core/Log.h"

namespace rb {
namespace {

std::string LocalTimeText(NotificationTime t) {
  std::time_t tt = NotificationClock::to_time_t(t);
  std::tm local{};
  // Fills the local struct rather than the shared one localtime uses, so threads cannot overwrite
  // each other's result.
  if (::localtime_r(&tt, &local) == nullptr) return "?";
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

}  // namespace

Notifications::Notifications(NowFunction now)
    : now_(now ? std::move(now) : NowFunction([] { return NotificationClock::now(); })) {}

bool Notifications::RegisterChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) {
    Log::Error("notification channel \"{}\" not registered: its id is empty", channel.name);
    return false;
  }
  std::lock_guard lock(mutex_);
  channels_[channel.id] = channel;
  return true;
}

int Notifications::SendNotification(const Notification& notification, const std::string& channelId) {
  std::lock_guard lock(mutex_);
  if (!channels_.count(channelId)) {
    Log::Error("notification \"{}\" not scheduled: channel \"{}\" is not registered", notification.title, channelId);
    return -1;
  }
  // If nextId_ restarts at 1 while ids 1 and 2 are still held, the loop moves on to 3, so no live
  // entry is overwritten.
  if (nextId_ == INT_MAX) nextId_ = 1;  // ids of a long-gone set may be reused, never negative
  while (entries_.count(nextId_)) ++nextId_;
  int id = nextId_++;
  entries_[id] = Entry{{id, channelId, notification}, false};
  Log::Info("Notification {} \"{}\" scheduled for {} on channel \"{}\"", id, notification.title,
            LocalTimeText(notification.fireTime), channelId);
  return id;
}

int Notifications::SendNotificationAfter(Notification notification, NotificationClock::duration delay,
                                         const std::string& channelId) {
  notification.fireTime = now_() + delay;
  // SendNotification takes mutex_ itself, so it must be called without holding it.
  return SendNotification(notification, channelId);
}

NotificationStatus Notifications::CheckScheduledNotificationStatus(int id) {
  std::lock_guard lock(mutex_);
  PollLocked(now_());
  auto it = entries_.find(id);
  if (it == entries_.end()) return NotificationStatus::Unknown;
  return it->second.delivered ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
}

void Notifications::CancelNotification(int id) {
  std::lock_guard lock(mutex_);
  entries_.erase(id);
}

void Notifications::CancelAllScheduledNotifications() {
  std::lock_guard lock(mutex_);
  // Polling first moves entries already due to delivered, so one due at 12:00 survives a cancel at
  // 12:01.
  PollLocked(now_());
  std::erase_if(entries_, [](const auto& e) { return !e.second.delivered; });
}

void Notifications::CancelAllDisplayedNotifications() {
  std::lock_guard lock(mutex_);
  PollLocked(now_());
  std::erase_if(entries_, [](const auto& e) { return e.second.delivered; });
}

void Notifications::CancelAllNotifications() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

std::vector<ScheduledNotification> Notifications::ScheduledNotifications() {
  std::lock_guard lock(mutex_);
  PollLocked(now_());
  std::vector<ScheduledNotification> out;
  for (const auto& [id, e] : entries_)
    if (!e.delivered) out.push_back(e.scheduled);
  // entries_ is walked in id order and the sort is stable, so equal fire times stay in id order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.notification.fireTime < b.notification.fireTime;
  });
  return out;
}

void Notifications::Poll(NotificationTime now) {
  std::lock_guard lock(mutex_);
  PollLocked(now);
}

// The caller must hold mutex_. An entry whose fire time equals now is due, and delivered is never
// set back, so a clock moved backwards does not reschedule it.
void Notifications::PollLocked(NotificationTime now) {
  for (auto& [id, e] : entries_) {
    if (e.delivered || e.scheduled.notification.fireTime > now) continue;
    e.delivered = true;
    Log::Info("Notification {} \"{}\" delivered", id, e.scheduled.notification.title);
  }
}

Notifications& Notifications::Shared() {
  static Notifications service;
  return service;
}

}  // namespace rb
