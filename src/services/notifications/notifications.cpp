#include "services/notifications/notifications.h"

#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

Notifications::Notifications(Game& game)
    : game(game), service([&game](const std::string& line) { game.Log(line); }) {}

void Notifications::SetUpNotifications() { service.Initialize(); }

void Notifications::CancelNotifications() { service.CancelAll(); }

void Notifications::NewPushNotificationScheduled() {
  if (notificationsOffBool) return;
  // Earlier ones stay scheduled: the service holds everything until the next cancel-all.
  service.Schedule(2, kTitle, "Max Idle time reached", static_cast<int>(game.main.maxIdleTime));
  service.Schedule(4, kTitle, "Time to relax the brain and watch some balls get dragged down by gravity", 5184000);

  const Challenge& ch = game.challenge;
  const bool buttonShown = ch.challengeUpperButtonObject && ch.challengeUpperButtonObject->shown;
  if (ch.challengesCompleted >= 1 && !buttonShown) {
    challengeNotification = ch.lastChallengeFinishedTime.AddHours(72);
    service.ScheduleAt(6, kTitle, "A new challenge is available!", challengeNotification);
  }

  TournamentManager& t = game.tournamentManager;
  if (game.prestige.prestigeCount > 2 && !t.isTournamentDay() &&
      t.nextTournamentStartTimespan > TimeSpan::FromMinutes(3))
    service.Schedule(8, kTitle, "Tournament is live!", static_cast<int>(t.nextTournamentStartTimespan.TotalSeconds()));
}

void Notifications::DeclareSaved(SavedFields& s) {
  s.Controller("Notifications");
  s.Field(&PlayerData::notificationsOffBool, notificationsOffBool).ResetOn(ResetBy::Full);
}

}  // namespace halvane
