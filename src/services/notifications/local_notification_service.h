#pragma once
// The local-notification service: holds what is scheduled, shows each on the desktop when its time comes
// (while the game runs in the background), and keeps the pending ones in the preferences, so a quit
// loses none: at the next start those whose time passed are handed back once.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace halvane {

class DesktopNotifier;
class Prefs;

struct ScheduledNotification {
  int id = 0;
  std::string title;
  std::string text;
  std::optional<int> delaySeconds;  // after a delay from scheduling ...
  std::optional<DateTime> fireAt;   // ... or at a local date-time
  DateTime due;                     // the local date-time it fires at, either way
};

class LocalNotificationService {
 public:
  static constexpr const char* kKeptPref = "pendingNotifications";

  explicit LocalNotificationService(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

  // The desktop service (none: only the log hears of them) and where pending ones are kept across runs.
  void Attach(DesktopNotifier* desktop, Prefs* keep) {
    desktop_ = desktop;
    keep_ = keep;
  }
  // Connects the desktop service and takes back what an earlier run kept: the ones already due are
  // returned (once: they are no longer kept), the others are pending again.
  std::vector<ScheduledNotification> Initialize(DateTime now);
  // Scheduling an id that is pending replaces it; other ids stay until the next cancel-all.
  void Schedule(int id, const std::string& title, const std::string& text, int delaySeconds, DateTime now);
  void ScheduleAt(int id, const std::string& title, const std::string& text, DateTime at);
  void CancelAll();
  // Shows on the desktop every pending notification due by `now`, in order of their times.
  void Deliver(DateTime now);

  bool Initialized() const { return initialized_; }
  const std::vector<ScheduledNotification>& Pending() const { return pending_; }
  const std::vector<ScheduledNotification>& Delivered() const { return delivered_; }  // this run's

 private:
  void Add(ScheduledNotification n);
  void Keep();
  std::function<void(const std::string&)> log_;
  DesktopNotifier* desktop_ = nullptr;
  Prefs* keep_ = nullptr;
  bool initialized_ = false;
  bool connected_ = false;
  std::vector<ScheduledNotification> pending_;
  std::vector<ScheduledNotification> delivered_;
};

}  // namespace halvane
