// Notifications on a private session bus: what the desktop receives, when, and what a quit keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/dbus/dbus_notifier.h"
#include "support/private_bus.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::NotificationListener;
using test::PrivateBus;
using test::TestGame;

constexpr const char* kIdleText = "Max Idle time reached";
constexpr const char* kReturnText = "Time to relax the brain and watch some balls get dragged down by gravity";

// A game on a private bus with a listener owning the notification service; started on demand.
struct BusScene {
  // Members initialise in declaration order, so busDir and bus must stay declared ahead of the
  // listener and the notifier, which both take the bus address. The game is only built here: each
  // test calls Start itself, after the notifier has been put in place.
  explicit BusScene(std::string dir = test::MakeTempDir())
      : busDir(test::MakeTempDir()), bus(busDir), listener(bus.Address()), notifier(bus.Address()),
        t(std::make_unique<TestGame>(dir, false)) {
    t->game.platform.notifier = &notifier;
  }
  // The game goes first because it holds a plain pointer to the notifier, a member that is
  // destroyed only after this body. The error_code overload keeps a failed removal from throwing
  // out of the destructor.
  ~BusScene() {
    t.reset();
    std::error_code ec;
    std::filesystem::remove_all(busDir, ec);
  }
  Game& game() { return t->game; }
  // Moves the device clock by hand, then one frame, in which whatever fell due is delivered.
  void After(double seconds) {
    t->session.platform.clock.Advance(seconds);
    t->session.Advance(1.0 / 60);
  }
  std::string busDir;
  PrivateBus bus;
  NotificationListener listener;
  dbus::DbusNotifier notifier;
  std::unique_ptr<TestGame> t;
};

TEST(DesktopNotifications, MinimisedTheyArriveAtTheirTimesWithIdsTitlesAndTexts) {
  BusScene s;
  ASSERT_FALSE(s.bus.Address().empty()) << "dbus-daemon did not start";
  ASSERT_TRUE(s.listener.Ready());
  s.t->session.Start();
  EXPECT_TRUE(s.game().notifications.service.Initialized());
  // All due times below are counted from this moment. The challenge ended 70 h ago and its
  // reminder comes at 72 h, so it falls due in 2 h; the sale starts in 24 h and is announced 16 h
  // later, at 40 h.
  const DateTime start = s.game().Now();
  s.game().uiManager.offerwallSaleStartDate = start.AddHours(24);
  s.game().challenge.challengesCompleted = 1;
  s.game().challenge.lastChallengeFinishedTime = start.AddHours(-70);

  s.game().notifications.WindowHidden(true);
  // Stops at 7199 s, one second short of the earliest due time.
  s.After(2 * 3600 - 1);
  EXPECT_TRUE(s.listener.Received().empty()) << "nothing is due yet";
  s.After(2);  // the challenge reminder, 72 h after the last challenge ended
  ASSERT_EQ(s.listener.Received().size(), 1u);
  EXPECT_EQ(s.listener.Received()[0].gameId, 6);
  EXPECT_EQ(s.listener.Received()[0].text, "A new challenge is available!");

  // The clock goes from 7201 s to 14401 s, one second past the idle cap.
  s.After(14400 - 2 * 3600);  // the idle cap, 4 h after leaving
  auto got = s.listener.Received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].gameId, 2);
  EXPECT_EQ(got[1].app, "Halvane");
  EXPECT_EQ(got[1].title, "Halvane");
  EXPECT_EQ(got[1].text, kIdleText);

  // 14401 s plus 129601 s makes 144002 s, just past the 40 h (144000 s) of the sale.
  s.After(36 * 3600 + 1);  // the sale: its start plus 16 hours
  got = s.listener.Received();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].gameId, 5);
  EXPECT_EQ(got[2].text, "x2 gems limited event!");

  // A further 60 days on top of the 40 h already gone, so the return reminder, due 60 days after
  // leaving, has certainly passed.
  s.After(5184000);
  got = s.listener.Received();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[3].gameId, 4);
  EXPECT_EQ(got[3].text, kReturnText);
  EXPECT_TRUE(s.game().notifications.service.Pending().empty());
  s.After(5184000);
  EXPECT_EQ(s.listener.Received().size(), 4u) << "each is shown once";

  s.game().notifications.WindowHidden(false);
  EXPECT_EQ(s.listener.Closed(), 4) << "back in the game, the desktop's are taken back";
}

TEST(DesktopNotifications, NoSaleNotificationOnceTheSaleHasStarted) {
  BusScene s;
  s.t->session.Start();
  // A start that already lies in the past must keep id 5 out of the list from the moment of
  // leaving, so the clock need not move.
  s.game().uiManager.offerwallSaleStartDate = s.game().Now().AddHours(-1);
  s.game().notifications.WindowHidden(true);
  for (const auto& n : s.game().notifications.service.Pending()) EXPECT_NE(n.id, 5);
}

TEST(DesktopNotifications, SwitchingThemOffCancelsAllAndLeavingThenSchedulesNone) {
  BusScene s;
  s.t->session.Start();
  Notifications& n = s.game().notifications;
  n.WindowHidden(true);
  // With no challenge finished, only the idle and the return reminders are waiting.
  ASSERT_EQ(n.service.Pending().size(), 2u);
  // The stored copy exists while something is pending and must go with it, or a later start would
  // bring back reminders the player has switched off.
  EXPECT_TRUE(s.t->session.platform.prefs.HasKey(LocalNotificationService::kKeptPref));
  // Goes through the command by name; the direct call at the end of the test flips the same switch
  // back on.
  s.t->Run("call Notifications.NotificationsSwitch");
  EXPECT_TRUE(n.notificationsOffBool);
  EXPECT_TRUE(n.service.Pending().empty());
  EXPECT_FALSE(s.t->session.platform.prefs.HasKey(LocalNotificationService::kKeptPref));
  // A full return and a second departure with the switch off. The clock then passes the latest
  // possible due time, 60 days, so anything scheduled by mistake would have arrived.
  n.WindowHidden(false);
  n.WindowHidden(true);
  s.After(5184000 + 1);
  EXPECT_TRUE(s.listener.Received().empty());
  n.NotificationsSwitch();
  EXPECT_FALSE(n.notificationsOffBool);
}

TEST(DesktopNotifications, KeptAcrossAQuitAndTheMissedOnesShownOnceAtTheNextStart) {
  const std::string dir = test::MakeTempDir();
  {
    BusScene s(dir);
    // The directory has to outlast this scene, because the next two start from what it left there.
    // Each scene still gets a bus of its own.
    s.t->owned = false;
    s.t->session.Start();
    // Quitting schedules by itself, without the window having been hidden first.
    s.t->session.Quit();
    EXPECT_EQ(s.game().notifications.service.Pending().size(), 2u);
    EXPECT_TRUE(s.listener.Received().empty());
  }
  {
    // Back five hours later: the idle note is past, the 60-day one still ahead.
    BusScene s(dir);
    s.t->owned = false;
    // The clock moves before Start, since the start is what sorts kept reminders into missed and
    // still ahead: 18000 s is past 14400 but far short of 5184000.
    s.t->session.platform.clock.Advance(5 * 3600);
    s.t->session.Start();
    EXPECT_TRUE(s.game().notifications.service.Pending().empty()) << "the return cancels the rest";
    EXPECT_TRUE(s.listener.Received().empty()) << "missed ones are shown in the game, not on the desktop";
    EXPECT_EQ(s.game().view.noticeText, kIdleText);
    s.t->session.Advance(3);
    EXPECT_TRUE(s.game().uiManager.tip.IsShown());
    EXPECT_EQ(s.game().uiManager.tip.text->text, kIdleText);
    EXPECT_TRUE(s.t->Logged(std::string("Missed notifications shown: ") + kIdleText));
  }
  {
    BusScene s(dir);
    // Six hours is again past the idle time, so an entry left in the store would show up here a
    // second time.
    s.t->session.platform.clock.Advance(6 * 3600);
    s.t->session.Start();
    EXPECT_TRUE(s.game().view.noticeText.empty()) << "shown once";
    EXPECT_FALSE(s.t->Logged(std::string("Missed notifications shown: ") + kIdleText));
  }
}

TEST(DesktopNotifications, NoServiceOnTheBusIsLoggedAndTheGamePlaysOn) {
  const std::string busDir = test::MakeTempDir();
  {
    // No listener is created on this bus, so nobody owns the notification service.
    PrivateBus bus(busDir);
    dbus::DbusNotifier notifier(bus.Address());
    TestGame t(test::MakeTempDir(), false);
    t.game.platform.notifier = &notifier;
    t.session.Start();
    t.game.notifications.WindowHidden(true);
    t.session.platform.clock.Advance(14401);
    t.session.Advance(1.0 / 60);
    // The reminder counts as delivered although the desktop never took it.
    EXPECT_EQ(t.game.notifications.service.Delivered().size(), 1u);
    bool logged = false;
    // rfind from position 0 is a prefix test, which leaves the rest of the line, after the id,
    // free to vary.
    for (const auto& line : t.session.platform.log.Lines())
      logged |= line.rfind("Notification 2 not shown", 0) == 0;
    EXPECT_TRUE(logged);
  }
  std::error_code ec;
  std::filesystem::remove_all(busDir, ec);
}

}  // namespace
}  // namespace halvane

namespace halvane {
namespace {

TEST(DesktopNotifications, LeavingTwiceMovesEachIdRatherThanDoublingIt) {
  test::TestGame t;
  Notifications& n = t.game.notifications;
  n.WindowHidden(true);
  // Id 2 was first due at 14400 s. Scheduling again at 600 s must move it to 15000 s, and the list
  // must hold two entries, not four.
  t.session.platform.clock.Advance(600);
  n.NewPushNotificationScheduled();  // quitting while minimised schedules again
  ASSERT_EQ(n.service.Pending().size(), 2u);
  for (const auto& p : n.service.Pending())
    if (p.id == 2) {
      EXPECT_EQ(p.due, t.game.Now().AddSeconds(14400));
    }
}

}  // namespace
}  // namespace halvane

namespace halvane {
namespace {

// Thursday 00:00 UTC, two days before the Saturday start: a third prestige earns the reminder.
TEST(DesktopNotifications, TheTournamentReminderNeedsThreePrestigesAndArrivesAtTheStart) {
  for (int prestiges : {2, 3}) {
    BusScene s;
    s.t->session.Start();
    // Giving the moment in UTC and converting it keeps the two days to the start the same in
    // whichever zone the machine runs.
    s.t->session.platform.clock.Set(DateTime(2026, 3, 12, 0, 0, 0, DateTimeKind::Utc).ToLocalTime());
    s.game().prestige.prestigeCount = prestiges;
    s.game().notifications.WindowHidden(true);
    // Counts only the tournament note, because the idle reminder also arrives during these two
    // days.
    auto tournament = [&s] {
      int found = 0;
      for (const auto& n : s.listener.Received()) found += n.gameId == 8 && n.text == "Tournament is live!";
      return found;
    };
    s.After(2 * 86400 - 1);
    EXPECT_EQ(tournament(), 0) << prestiges;
    // Lands on 172800 s, the start itself: the reminder is due at that moment, not after it.
    s.After(1);
    EXPECT_EQ(tournament(), prestiges == 3 ? 1 : 0) << prestiges;
  }
}

}  // namespace
}  // namespace halvane
