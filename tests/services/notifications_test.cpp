/*
 * Checks what a departure puts in the notification service, without waiting for delivery. Each
 * test empties the list, schedules as leaving does and reads the pending entries, which ById keys
 * by id so that their order does not matter. Switching off must stop scheduling but not
 * cancelling.
 */
#include <gtest/gtest.h>

#include <map>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

std::map<int, ScheduledNotification> ById(const Notifications& n) {
  std::map<int, ScheduledNotification> out;
  for (const auto& s : n.service.Pending()) out[s.id] = s;
  return out;
}

TEST(Notifications, LeavingSchedulesTheIdleAndReturnReminders) {
  TestGame t;
  Notifications& n = t.game.notifications;
  n.CancelNotifications();
  n.NewPushNotificationScheduled();
  auto s = ById(n);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[2].delaySeconds, 14400);
  EXPECT_EQ(s[2].text, "Max Idle time reached");
  EXPECT_EQ(s[2].title, "Halvane");
  EXPECT_EQ(s[4].delaySeconds, 5184000);
  EXPECT_TRUE(t.Logged("Notification 2 scheduled in 14400 s: Halvane - Max Idle time reached"));
}

TEST(Notifications, ChallengeReminderAfterACompletedChallenge) {
  TestGame t;
  Notifications& n = t.game.notifications;
  t.game.challenge.challengesCompleted = 1;
  // The reminder comes 72 h later, so 13 March 09:00 leads to 16 March 09:00.
  t.game.challenge.lastChallengeFinishedTime = DateTime(2026, 3, 13, 9, 0, 0, DateTimeKind::Local);
  n.CancelNotifications();
  n.NewPushNotificationScheduled();
  auto s = ById(n);
  ASSERT_TRUE(s.count(6));
  EXPECT_EQ(s[6].fireAt, DateTime(2026, 3, 16, 9, 0, 0));
  EXPECT_EQ(n.challengeNotification, DateTime(2026, 3, 16, 9, 0, 0));
}

TEST(Notifications, SwitchedOffSchedulesNothingButReturnStillCancels) {
  TestGame t;
  Notifications& n = t.game.notifications;
  n.CancelNotifications();
  n.NewPushNotificationScheduled();
  // Sets the flag directly, because NotificationsSwitch would also cancel the two entries that
  // must survive here.
  n.notificationsOffBool = true;
  n.NewPushNotificationScheduled();
  EXPECT_EQ(n.service.Pending().size(), 2u);  // only the first departure's
  n.CancelNotifications();
  EXPECT_TRUE(n.service.Pending().empty());
}

}  // namespace
}  // namespace halvane
