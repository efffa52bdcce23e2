#include "services/notifications/notifications.h"

#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

namespace {
// The sale announcement goes out this long after the sale starts.
constexpr double kSaleNotificationHours = 16;
}  // namespace

Notifications::Notifications(Game& game)
    : game(game), service([&game](const std::string& line) { game.Log(line); }) {}

void Notifications::SetUpNotifications() {
  service.Attach(game.platform.notifier, &game.platform.prefs);
  missedNotificationsText.clear();
  for (const ScheduledNotification& n : service.Initialize(game.Now())) {
    if (!missedNotificationsText.empty()) missedNotificationsText += '\n';
    missedNotificationsText += n.text;
  }
}

void Notifications::Start() {
  if (missedNotificationsText.empty() || notificationsOffBool) return;
  game.Log("Missed notifications shown: " + missedNotificationsText);
  game.view.ShowNotice(missedNotificationsText);
  missedNotificationsText.clear();
}

void Notifications::CancelNotifications() { service.CancelAll(); }

void Notifications::NewPushNotificationScheduled() {
  if (notificationsOffBool) return;
  const DateTime now = game.Now();
  // Earlier ones stay scheduled: the service holds everything until the next cancel-all.
  service.Schedule(2, kTitle, "Max Idle time reached", static_cast<int>(game.main.maxIdleTime), now);
  service.Schedule(4, kTitle, "Time to relax the brain and watch some balls get dragged down by gravity", 5184000, now);

  const DateTime saleStart = game.uiManager.offerwallSaleStartDate;
  if (now < saleStart) service.ScheduleAt(5, kTitle, "x2 gems limited event!", saleStart.AddHours(kSaleNotificationHours));

  const Challenge& ch = game.challenge;
  const bool buttonShown = ch.challengeUpperButtonObject && ch.challengeUpperButtonObject->shown;
  if (ch.challengesCompleted >= 1 && !buttonShown) {
    challengeNotification = ch.lastChallengeFinishedTime.AddHours(72);
    service.ScheduleAt(6, kTitle, "A new challenge is available!", challengeNotification);
  }

  TournamentManager& t = game.tournamentManager;
  t.TournamentStartTimer();  // the time to the next start as of now, not as of its last refresh
  if (game.prestige.prestigeCount > 2 && !t.isTournamentDay() &&
      t.nextTournamentStartTimespan > TimeSpan::FromMinutes(3))
    service.Schedule(8, kTitle, "Tournament is live!", static_cast<int>(t.nextTournamentStartTimespan.TotalSeconds()),
                     now);
}

void Notifications::NotificationsSwitch() {
  notificationsOffBool = !notificationsOffBool;
  if (notificationsOffBool) CancelNotifications();
  game.view.Mark(View::SettingsPanel);
}

void Notifications::Step() {
  // Due to the second is soon enough, and the local time costs more to read than a frame's other steps.
  if (service.Pending().empty()) return;
  const int64_t now = game.UtcNow().Ticks();
  if (now >= lastCheckTicks_ && now - lastCheckTicks_ < TimeSpan::TicksPerSecond) return;
  lastCheckTicks_ = now;
  service.Deliver(game.Now());
}

void Notifications::WindowHidden(bool hidden) {
  if (hidden) NewPushNotificationScheduled();
  else CancelNotifications();
}

void Notifications::DeclareSaved(SavedFields& s) {
  s.Controller("Notifications");
  s.Field(&PlayerData::notificationsOffBool, notificationsOffBool).ResetOn(ResetBy::Full);
}

}  // namespace halvane
