/*
 * Keeps a list of pending notifications in memory and mirrors it to the preferences as JSON after
 * it changes. Initialize reads that mirror back and splits it by due time into missed and still
 * pending. Deliver moves due entries from the pending list to the delivered one, trying the
 * desktop on the way; an entry that could not be shown is logged and not retried.
 */
#include "services/notifications/local_notification_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/notifications.h"
#include "platform/prefs.h"

namespace halvane {

std::vector<ScheduledNotification> LocalNotificationService::Initialize(DateTime now) {
  std::vector<ScheduledNotification> missed;
  if (!initialized_ && desktop_) {
    connected_ = desktop_->Connect();
    if (!connected_ && log_) log_("Desktop notifications unavailable: " + desktop_->Error());
  }
  initialized_ = true;
  if (!keep_ || !keep_->HasKey(kKeptPref)) return missed;
  // A damaged entry is dropped, never the start-up.
  nlohmann::json kept = nlohmann::json::parse(keep_->GetString(kKeptPref), nullptr, false);
  if (kept.is_array()) {
    for (const auto& k : kept) {
      // An entry without an id or a due time cannot be replaced or timed, so it is skipped.
      if (!k.is_object() || !k.contains("id") || !k.contains("due")) continue;
      ScheduledNotification n;
      n.id = k.value("id", 0);
      n.title = k.value("title", "");
      n.text = k.value("text", "");
      n.due = DateTime::FromBinaryRaw(k.value("due", uint64_t{0}));
      // Whatever way it was first scheduled, a restored notification carries only its absolute
      // time; delaySeconds stays empty.
      n.fireAt = n.due;
      if (n.due <= now) missed.push_back(std::move(n));
      else pending_.push_back(std::move(n));
    }
  }
  std::stable_sort(missed.begin(), missed.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
  // Writes the list back without the missed ones, which is why they are returned only once.
  Keep();
  return missed;
}

void LocalNotificationService::Add(ScheduledNotification n) {
  // An id names one notification: scheduling it again moves it, as the phone's service does, so a
  // minimise followed by a quit does not announce the same thing twice.
  std::erase_if(pending_, [&](const ScheduledNotification& p) { return p.id == n.id; });
  pending_.push_back(std::move(n));
  Keep();
}

void LocalNotificationService::Schedule(int id, const std::string& title, const std::string& text, int delaySeconds,
                                        DateTime now) {
  // The delay becomes an absolute time here: 90 seconds from 12:00:00 is due at 12:01:30, also
  // after a restart.
  Add({id, title, text, delaySeconds, std::nullopt, now.AddSeconds(delaySeconds)});
  if (log_) log_(fmt::format("Notification {} scheduled in {} s: {} - {}", id, delaySeconds, title, text));
}

void LocalNotificationService::ScheduleAt(int id, const std::string& title, const std::string& text, DateTime at) {
  Add({id, title, text, std::nullopt, at, at});
  if (log_) log_(fmt::format("Notification {} scheduled at {}: {} - {}", id, at.ToDefaultString(), title, text));
}

void LocalNotificationService::CancelAll() {
  pending_.clear();
  // connected_ comes from a Connect on a non-null service, so that service must stay attached from
  // then on.
  if (connected_) desktop_->CloseAll();
  Keep();
  if (log_) log_("Notifications cancelled");
}

void LocalNotificationService::Deliver(DateTime now) {
  if (pending_.empty()) return;
  std::vector<ScheduledNotification> due;
  // Entries not yet due move to the front in their old order; one due exactly now counts as due.
  // With times 10, 30, 20 and now 20, 30 stays pending and 10, then 20 are delivered.
  auto late = std::stable_partition(pending_.begin(), pending_.end(), [&](const auto& n) { return !(n.due <= now); });
  due.assign(std::make_move_iterator(late), std::make_move_iterator(pending_.end()));
  if (due.empty()) return;
  pending_.erase(late, pending_.end());
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
  for (auto& n : due) {
    const bool shown = connected_ && desktop_->Show(n.id, n.title, n.text);
    if (log_) {
      if (shown) log_(fmt::format("Notification {} shown: {} - {}", n.id, n.title, n.text));
      else log_(fmt::format("Notification {} not shown ({}): {} - {}", n.id,
                            desktop_ ? desktop_->Error() : std::string("no desktop service"), n.title, n.text));
    }
    delivered_.push_back(std::move(n));
  }
  Keep();
}

void LocalNotificationService::Keep() {
  if (!keep_) return;
  if (pending_.empty()) {
    // An empty list removes the key, so the next Initialize returns early.
    if (keep_->HasKey(kKeptPref)) keep_->DeleteKey(kKeptPref);
    return;
  }
  nlohmann::json kept = nlohmann::json::array();
  for (const auto& n : pending_)
    kept.push_back({{"id", n.id}, {"title", n.title}, {"text", n.text}, {"due", n.due.ToBinaryRaw()}});
  keep_->SetString(kKeptPref, kept.dump());
}

}  // namespace halvane
