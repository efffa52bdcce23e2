#include "services/notifications/local_notification_service.h"

#include <fmt/format.h>

namespace halvane {

void LocalNotificationService::Initialize() { initialized_ = true; }

void LocalNotificationService::Schedule(int id, const std::string& title, const std::string& text, int delaySeconds) {
  pending_.push_back({id, title, text, delaySeconds, std::nullopt});
  if (log_) log_(fmt::format("Notification {} scheduled in {} s: {} - {}", id, delaySeconds, title, text));
}

void LocalNotificationService::ScheduleAt(int id, const std::string& title, const std::string& text, DateTime at) {
  pending_.push_back({id, title, text, std::nullopt, at});
  if (log_) log_(fmt::format("Notification {} scheduled at {}: {} - {}", id, at.ToDefaultString(), title, text));
}

void LocalNotificationService::CancelAll() {
  pending_.clear();
  if (log_) log_("Notifications cancelled");
}

}  // namespace halvane
