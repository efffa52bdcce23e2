#pragma once
// Notifications: local notifications scheduled when the player leaves and cancelled on return.
#include <cstdint>
#include <string>

#include "platform/date_time.h"
#include "services/notifications/local_notification_service.h"

namespace halvane {

struct Game;
class SavedFields;

class Notifications {
 public:
  explicit Notifications(Game& game);
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  bool notificationsOffBool = false;
  DateTime challengeNotification;  // when the last challenge notification was set to fire
  // The texts of notifications whose time came while the game was closed, shown once in the game.
  std::string missedNotificationsText;

  LocalNotificationService service;

  static constexpr const char* kTitle = "Halvane";

  void SetUpNotifications();
  void CancelNotifications();
  void NewPushNotificationScheduled();
  // The settings switch: off cancels everything already scheduled.
  void NotificationsSwitch();
  void Start();  // shows what was missed while the game was closed
  // Once a frame, looking at most once a second of the device clock: what fell due goes to the desktop
  // (the game runs on while minimised).
  void Step();
  // The window was minimised or hidden (true), or shown again: leaving and returning, as far as the
  // notifications go; the game itself ran on, so nothing else of a departure applies.
  void WindowHidden(bool hidden);

 private:
  int64_t lastCheckTicks_ = 0;  // device clock (UTC) of the last look at what fell due
};

}  // namespace halvane
