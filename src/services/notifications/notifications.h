#pragma once
// Notifications: local notifications scheduled when the player leaves and cancelled on return.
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

  LocalNotificationService service;

  static constexpr const char* kTitle = "Halvane";

  void SetUpNotifications();
  void CancelNotifications();
  void NewPushNotificationScheduled();

};

}  // namespace halvane
