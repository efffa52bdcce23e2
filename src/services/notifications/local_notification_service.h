#pragma once
// The phone's local-notification service, as far as this build has one: it writes what it is asked
// to schedule to the log and holds it until everything is cancelled.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace halvane {

struct ScheduledNotification {
  int id = 0;
  std::string title;
  std::string text;
  std::optional<int> delaySeconds;  // after a delay from scheduling ...
  std::optional<DateTime> fireAt;   // ... or at a local date-time
};

class LocalNotificationService {
 public:
  explicit LocalNotificationService(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

  void Initialize();
  void Schedule(int id, const std::string& title, const std::string& text, int delaySeconds);
  void ScheduleAt(int id, const std::string& title, const std::string& text, DateTime at);
  void CancelAll();

  bool Initialized() const { return initialized_; }
  const std::vector<ScheduledNotification>& Pending() const { return pending_; }

 private:
  std::function<void(const std::string&)> log_;
  bool initialized_ = false;
  std::vector<ScheduledNotification> pending_;
};

}  // namespace halvane
