// Boosts: prices, durations and effects; the spawn boost against the device clock and restarts; the free
// gift's conditions and amounts; the offerwall credit, which waits for the service to take the balance.
#include <gtest/gtest.h>

#include <deque>

#include "progression/kinds.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::MakeTempDir;
using test::TestGame;

// Runs a whole game on a clock the tests control and checks what boosts, gifts and the offerwall
// do to gems, cash, spawn times and the analytics log. Most tests set the balances by hand, call
// the boost method a button would reach, then play on so that the periodic checks can act. Those
// checks end a boost, offer a gift or poll the offerwall, so many waits are chosen to fall just
// before or just after one. The restart and save tests use two or more games on one folder
// instead, to see what is read back from disk.
struct BoostsTest : ::testing::Test {
  TestGame t;
  Game& game = t.game;
  Boosts& boosts = t.game.boosts;
  // Lets a test move the device clock without playing any time.
  ManualClock& clock() { return t.session.platform.clock; }
  void Play(double seconds) { t.session.Advance(seconds); }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& r : t.session.platform.analytics.Sent()) n += r.name == name;
    return n;
  }
};

// Each boost: what it costs, how long it lasts and what it does to the formulas.
TEST_F(BoostsTest, EachBoostHasItsPriceDurationAndEffect) {
  Main& m = game.main;
  m.ballTimeLevel[0] = 0;
  m.BallValueCalc();
  m.BallTimeCalc();
  // The baseline is taken with the value boost already on, which is why its row in the table
  // expects a factor of 1.0 and not 1.5.
  const double value = m.ballValue[0];
  const float time = m.ballTime[0];

  struct Case {
    int kind;
    int price;
    double valueFactor;  // on ball values
    float timeFactor;    // on spawn times
    bool activeAfter;
  } cases[] = {
      {kBoostBallValue, 0, 1.0, 1.0f, true},
      {kBoostSpawnRate, 10, 1.0, 1.0f / 3, true},
      {kBoostCashWindfall, 25, 1.0, 1.0f, false},
  };
  EXPECT_TRUE(boosts.boostActive[kBoostBallValue]) << "the value boost is on from the start";
  // Changing the flag does not touch the values until BallValueCalc runs again. The flag is put
  // back below without a recalculation, because the loop does one before it compares.
  boosts.boostActive[kBoostBallValue] = false;
  m.BallValueCalc();
  EXPECT_DOUBLE_EQ(value / m.ballValue[0], 1.5) << "boost 0 multiplies every ball value by 1.5";
  boosts.boostActive[kBoostBallValue] = true;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(boosts.boostCost[c.kind], c.price);
    m.gems = 100;
    m.cash = 1e9;
    const double cashBefore = m.cash;
    // The world value is taken before the purchase, as the windfall is a share of it and the cash
    // it adds would raise it.
    game.prestige.CalculateWorldValue();
    const double world = game.prestige.valueEverything;
    // The value boost has no purchase here, so its row spends nothing and the gems stay at 100.
    if (c.kind == kBoostSpawnRate) boosts.SpawnRateBoostStart();
    if (c.kind == kBoostCashWindfall) boosts.CashWindfall();
    EXPECT_EQ(m.gems, 100 - c.price);
    EXPECT_EQ(boosts.boostActive[c.kind], c.activeAfter);
    m.BallValueCalc();
    m.BallTimeCalc();
    EXPECT_DOUBLE_EQ(m.ballValue[0], value * c.valueFactor);
    EXPECT_FLOAT_EQ(m.ballTime[0], time * c.timeFactor);
    if (c.kind == kBoostCashWindfall) {
      // The share is 0.2 held as a float and widened to double, hence the digits after the eighth
      // place. A plain 0.2 would miss by about 3 on a world of one billion.
      EXPECT_DOUBLE_EQ(m.cash - cashBefore, world * 0.20000000298023224);
    }
    // Playing past the end also prepares the next row: the windfall expects normal spawn times, so
    // the spawn boost must be over by then.
    if (c.kind == kBoostSpawnRate) {
      // Exactly 1800 s is still inside the boost; the extra 1.5 s gives the next check time to end
      // it.
      Play(1800);
      EXPECT_TRUE(boosts.boostActive[c.kind]) << "30 minutes";
      Play(1.5);
      EXPECT_FALSE(boosts.boostActive[c.kind]);
      m.BallTimeCalc();
      EXPECT_FLOAT_EQ(m.ballTime[0], time);
    }
  }
  EXPECT_EQ(Count("Ball Spawn Speed Boost"), 1);
  EXPECT_EQ(Count("Cash Windfall Boost"), 1);
}

TEST_F(BoostsTest, AWindfallOnAWorldOfOneBillionPaysTheWidenedFifth) {
  Main& m = game.main;
  m.cash = 1e9;
  game.prestige.CalculateWorldValue();
  ASSERT_EQ(game.prestige.valueEverything, 1e9) << "nothing spent yet in a new world";
  // The amount can be worked out without buying: 1e9 times 0.20000000298023224 is
  // 200000002.98023224.
  boosts.CalculateCashWindfallAmount();
  EXPECT_DOUBLE_EQ(boosts.cashWindfallAmount, 200000002.98023224);
  // Exactly the price, so this also shows that having just enough is accepted.
  m.gems = 25;
  boosts.CashWindfall();
  EXPECT_DOUBLE_EQ(m.cash, 1e9 + 200000002.98023224);
  EXPECT_EQ(m.gems, 0);
}

// Bought at some second, the boost stands until the first check past 30 minutes, then spawn times come back at once.
TEST_F(BoostsTest, TheSpawnBoostEndsAtTheFirstCheckAfterThirtyMinutes) {
  game.main.gems = 10;
  const DateTime bought = game.Now();
  boosts.SpawnRateBoostStart();
  EXPECT_EQ(boosts.boostStartDate[kBoostSpawnRate], bought);
  Play(1799);
  EXPECT_TRUE(boosts.boostActive[kBoostSpawnRate]);
  Play(1);
  EXPECT_TRUE(boosts.boostActive[kBoostSpawnRate]) << "at exactly 30 minutes it still runs";
  // A little more than one second, so at least one check falls after the 30 minute mark.
  Play(1.05);
  EXPECT_FALSE(boosts.boostActive[kBoostSpawnRate]);
}

// Setting the device clock back an hour must not hand out another hour of boost.
TEST_F(BoostsTest, MovingTheClockBackDoesNotLengthenTheSpawnBoost) {
  game.main.gems = 10;
  boosts.SpawnRateBoostStart();
  Play(600);
  const double leftBefore = boosts.SpawnRateTimeLeft().TotalSeconds();
  EXPECT_NEAR(leftBefore, 1200, 1.1);
  // Only the clock moves. Measured from the saved start alone, the time left would grow from 1200
  // s to 4800 s.
  clock().Advance(-3600);
  EXPECT_LE(boosts.SpawnRateTimeLeft().TotalSeconds(), leftBefore) << "what the panel shows does not grow either";
  // Gives the running game time to notice the jump and log it.
  Play(2);
  EXPECT_LE(boosts.SpawnRateTimeLeft().TotalSeconds(), leftBefore);
  EXPECT_TRUE(t.Logged("Device clock moved back: the spawn rate boost keeps its time left"));
  // Together 600, 2 and 1200 make 1802 s of play, just past the 30 minutes paid for.
  Play(1200);
  EXPECT_FALSE(boosts.boostActive[kBoostSpawnRate]) << "ended 30 minutes of play after it was bought";
}

TEST_F(BoostsTest, TooFewGemsBuyNothingAndADoublePressBuysTheSpawnBoostOnce) {
  Main& m = game.main;
  // One gem short of the spawn boost; the 24 below is one short of the windfall.
  m.gems = 9;
  boosts.SpawnRateBoostStart();
  EXPECT_FALSE(boosts.boostActive[kBoostSpawnRate]);
  EXPECT_EQ(m.gems, 9);
  m.gems = 24;
  m.cash = 1000;
  boosts.CashWindfall();
  EXPECT_EQ(m.gems, 24);
  EXPECT_EQ(m.cash, 1000);
  // Enough for both presses, so the 20 left shows that the second was refused because the boost
  // was running, not for lack of gems.
  m.gems = 30;
  boosts.SpawnRateBoostStart();
  boosts.SpawnRateBoostStart();
  EXPECT_EQ(m.gems, 20) << "a running boost is not bought again";
  // Refused attempts must leave no record either, so one is expected from all the calls above.
  int spent = 0;
  for (const auto& r : t.session.platform.analytics.Sent())
    if (r.name == "economy_transactions" && std::get<std::string>(r.params.at("type")) == "spawn rate boost") {
      EXPECT_EQ(std::get<int>(r.params.at("hard_currency_change")), -10);
      EXPECT_EQ(std::get<std::string>(r.params.at("context_of_offer")), "boost menu");
      ++spent;
    }
  EXPECT_EQ(spent, 1);
}

// A restart during the boost resumes it from the saved start; one after it would have ended ends it within a second.
TEST(BoostsRestart, TheSpawnBoostSurvivesARestartWithItsStart) {
  const std::string dir = MakeTempDir();
  DateTime bought;
  {
    TestGame first(dir);
    first.owned = false;
    first.game.main.gems = 10;
    bought = first.game.Now();
    first.game.boosts.SpawnRateBoostStart();
    first.session.Advance(5);
    first.session.Quit();
  }
  // After 20 of the 30 minutes, 600 s remain, less the 1.1 s played below. After 31 the boost is
  // overdue and must go at the first check.
  struct Case {
    double minutesLater;
    bool stillOn;
  } cases[] = {{20, true}, {31, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutesLater);
    TestGame again(dir, false);
    again.owned = false;
    // The clock is set before Start so that loading already sees the later time.
    again.session.platform.clock.Set(bought.AddMinutes(c.minutesLater));
    again.session.Start();
    // Checked before any play: loading must keep the purchase time and not begin a new 30 minutes.
    EXPECT_EQ(again.game.boosts.boostStartDate[kBoostSpawnRate], bought);
    again.session.Advance(1.1);
    EXPECT_EQ(again.game.boosts.boostActive[kBoostSpawnRate], c.stillOn);
    if (c.stillOn) {
      EXPECT_NEAR(again.game.boosts.SpawnRateTimeLeft().TotalSeconds(), 600 - 1.1, 0.2);
    }
  }
  std::filesystem::remove_all(dir);
}

// A saved start after now would give more than 30 minutes, and a gift date after now would hold gifts back:
// both are taken as now, and the log says so.
TEST(BoostsRestart, AStartInTheFutureIsTakenAsNow) {
  const std::string dir = MakeTempDir();
  DateTime bought;
  {
    TestGame first(dir);
    first.owned = false;
    first.game.main.gems = 10;
    bought = first.game.Now();
    first.game.boosts.SpawnRateBoostStart();
    first.session.Quit();
  }
  TestGame again(dir, false);
  // Two hours before the purchase. Taken as saved, the start would leave 9000 s of boost instead
  // of 1800.
  again.session.platform.clock.Set(bought.AddHours(-2));
  again.session.Start();
  EXPECT_TRUE(again.Logged("Spawn rate boost started after now: its start is set to now"));
  // No time is played after Start, so the corrected dates can be compared with Now exactly.
  EXPECT_EQ(again.game.boosts.boostStartDate[kBoostSpawnRate], again.game.Now());
  EXPECT_LE(again.game.boosts.SpawnRateTimeLeft().TotalSeconds(), 1800);
  EXPECT_TRUE(again.Logged("Last gift date after now: set to now"));
  EXPECT_EQ(again.game.boosts.lastAdDate, again.game.Now());
}

// The gift's cash: per-second earnings times 260, 180 or 160, never below 5% of the cash in hand.
TEST_F(BoostsTest, TheCashGiftFollowsProgressAndHasAFivePercentFloor) {
  Main& m = game.main;
  struct Case {
    bool ball3;
    int prestiges;
    int valueLevel0;
    double perSec, cash, expected;
    bool floorLogged;
  } cases[] = {
      {false, 0, 0, 100, 1000, 26000, false},
      {true, 0, 10, 100, 1000, 18000, false},
      {false, 1, 30, 100, 1000, 16000, false},
      {false, 0, 0, 100, 1e6, 1e6 * 0.05000000074505806, true},  // 26000 < 50000
  };
  // In the first row 100 a second times 260 gives 26000, far above the floor of about 50. The last
  // row has the same earnings, but 5% of its million is about 50000, so the floor wins.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    m.ballUnlocked[3] = c.ball3;
    game.prestige.prestigeCount = c.prestiges;
    m.ballValueLevel[0] = c.valueLevel0;
    m.cash = c.cash;
    // Draw until the gift is cash (3 in 10 are gems).
    for (int i = 0; i < 100; ++i) {
      // Every draw starts alike, with no gift waiting and the row's own earnings.
      boosts.adIconActive = false;
      m.activeCashPerSec = c.perSec;
      boosts.AdAvailable();
      if (!boosts.adRewardIsGemsBool) break;
    }
    // A hundred gem draws in a row have a chance of 0.3 to the power 100, so this does not fail by
    // bad luck.
    ASSERT_FALSE(boosts.adRewardIsGemsBool);
    EXPECT_TRUE(boosts.adIconActive);
    EXPECT_DOUBLE_EQ(boosts.adRewardCashAmount, c.expected);
    // The row that logs the floor comes last, since the rows before it expect no such line in the
    // same game's log.
    EXPECT_EQ(t.Logged("Ad reward was too low, setting to 5% of total cash"), c.floorLogged);
  }
}

TEST_F(BoostsTest, NoGiftIsOfferedWithoutStageOnePrestigeOrBallTwo) {
  // The last gift is an hour old, so the wait between gifts cannot be what holds one back.
  boosts.lastAdDate = game.Now().AddHours(-1);
  Play(20 * 60);
  EXPECT_FALSE(boosts.adIconActive);
  game.stage.stageUnlocked[1] = true;
  // Ten minutes hold about 120 draws. Missing a one in five chance that often is about 2 in a
  // trillion, so the random draw does not make the test unreliable.
  Play(10 * 60);
  EXPECT_TRUE(boosts.adIconActive) << "one chance in five every five seconds";
}

TEST_F(BoostsTest, AGiftIsClaimedOnceAndDismissingRestartsTheWait) {
  Main& m = game.main;
  // The gift is set by hand to avoid the random draw.
  boosts.adIconActive = true;
  boosts.adRewardIsGemsBool = true;
  m.gems = 0;
  boosts.AdRewardPanelOpen();
  EXPECT_TRUE(boosts.adRewardPanelBool);
  // Time passes with the panel open, so a gift date taken at opening would differ from the one
  // expected at the claim.
  Play(7);
  boosts.AdRewardClaim();
  // The first claim used up the gift, so this one adds nothing: 4 gems, not 8.
  boosts.AdRewardClaim();
  EXPECT_EQ(m.gems, 4) << "claimed once";
  EXPECT_FALSE(boosts.adIconActive);
  EXPECT_EQ(boosts.lastAdDate, game.Now());

  boosts.AdRewardPanelOpen();
  EXPECT_FALSE(boosts.adRewardPanelBool) << "no gift drawn, nothing to open";
  boosts.adIconActive = true;
  boosts.adRewardIsGemsBool = false;
  boosts.adRewardCashAmount = 500;
  boosts.AdRewardPanelOpen();
  Play(3);
  // Read after the wait and right before closing, so that closing is the one thing that could
  // change it.
  const double cash = m.cash;
  boosts.AdRewardPanelClose();
  EXPECT_EQ(m.cash, cash) << "dismissed, not claimed";
  EXPECT_EQ(boosts.lastAdDate, game.Now());
  EXPECT_FALSE(boosts.adIconActive);
}

// An offerwall service the test drives: a balance, and spends answered when the test says.
struct TestOfferwall final : OfferwallService {
  bool connected = true;
  int balance = 0;
  int balanceRequests = 0;
  std::deque<std::pair<int, SpendReply>> spends;
  bool ready = false;
  int shown = 0;
  bool IsConnected() const override { return connected; }
  // Answers inside the call, so the game handles the balance before its request returns.
  void RequestCurrencyBalance(BalanceReply reply) override {
    ++balanceRequests;
    reply("gems", balance);
  }
  // Keeps the reply unanswered, which lets a test stand in for a slow service.
  void SpendCurrency(int amount, SpendReply reply) override { spends.emplace_back(amount, std::move(reply)); }
  // Answers the oldest waiting spend; there must be one, as the queue is not checked for being
  // empty.
  void Answer(bool ok) {
    auto [amount, reply] = std::move(spends.front());
    // Taken off the queue before the reply runs, so a reply that asks for another spend finds the
    // queue in order.
    spends.pop_front();
    // A refused spend leaves the balance as it was, so the next poll reports it again.
    if (ok) balance -= amount;
    reply(ok);
  }
  void CreatePlacement(const std::string&) override {}
  bool IsContentReady(const std::string&) const override { return ready; }
  void RequestContent(const std::string&) override {}
  void ShowContent(const std::string&) override { ++shown; }
};

// Puts the driven service in place of the game's own before the test body runs, so the regular
// polls reach it.
struct OfferwallTest : BoostsTest {
  TestOfferwall wall;
  void SetUp() override { game.platform.offerwall = &wall; }
  // The wall is destroyed before the game held by the base fixture, so the pointer must be cleared
  // first or it would dangle while the game shuts down.
  void TearDown() override { game.platform.offerwall = nullptr; }
};

TEST_F(OfferwallTest, ABalanceOfZeroDoesNothing) {
  game.main.gems = 3;
  // Room for the polls at about 3, 6 and 9 s.
  Play(10);
  EXPECT_GE(wall.balanceRequests, 3) << "asked every 3 s";
  // A negative balance is handed in directly and must be ignored just like zero.
  boosts.HandleGetCurrencyBalanceResponse("gems", -5);
  EXPECT_TRUE(wall.spends.empty());
  EXPECT_EQ(game.main.gems, 3);
  EXPECT_FALSE(game.view.IsShown(Screen::OfferwallComplete));
}

// The gems arrive when the service has taken the balance, once, however many polls come meanwhile.
TEST_F(OfferwallTest, GemsAreCreditedOnceAfterTheSpendSucceeds) {
  game.main.gems = 3;
  wall.balance = 7;
  // Just past the first poll, which finds 7 gems and asks the service to take them.
  Play(3.1);
  ASSERT_EQ(wall.spends.size(), 1u);
  EXPECT_EQ(game.main.gems, 3) << "nothing before the service confirms";
  // About three more polls report the same 7 while the first spend is still open.
  Play(9);
  EXPECT_EQ(wall.spends.size(), 1u) << "a slow spend is not asked for again";
  // The reply credits the gems inside this call, so 3 plus 7 is visible without playing on.
  wall.Answer(true);
  EXPECT_EQ(game.main.gems, 10);
  EXPECT_EQ(boosts.offerwallCompleteGems, 7);
  EXPECT_TRUE(game.view.IsShown(Screen::OfferwallComplete));
  // The service's balance is now zero, so further polls find nothing to spend.
  Play(9);
  EXPECT_TRUE(wall.spends.empty());
  EXPECT_EQ(game.main.gems, 10);
  int events = 0;
  for (const auto& r : t.session.platform.analytics.Sent())
    if (r.name == "economy_transactions" && std::get<std::string>(r.params.at("context_of_offer")) == "offerwall") {
      EXPECT_EQ(std::get<int>(r.params.at("hard_currency_change")), 7);
      EXPECT_EQ(std::get<std::string>(r.params.at("type")), "complete");
      ++events;
    }
  EXPECT_EQ(events, 1);
}

TEST_F(OfferwallTest, AFailedSpendCreditsNothingAndIsTriedAgain) {
  game.main.gems = 3;
  wall.balance = 7;
  Play(3.1);
  ASSERT_EQ(wall.spends.size(), 1u);
  wall.Answer(false);
  EXPECT_EQ(game.main.gems, 3);
  EXPECT_FALSE(game.view.IsShown(Screen::OfferwallComplete));
  EXPECT_TRUE(t.Logged("Offerwall balance of 7 not spent at the service: nothing credited"));
  // One more poll sees the 7 that were not taken. The queue holds one spend again because the
  // failed one was removed when it was answered.
  Play(3.1);
  ASSERT_EQ(wall.spends.size(), 1u) << "the balance still stands, so it is spent again";
  wall.Answer(true);
  EXPECT_EQ(game.main.gems, 10);
}

TEST_F(OfferwallTest, ReadyContentIsShownAtOnceAndMissingContentGivesTheNoConnectionPanel) {
  wall.ready = true;
  boosts.OfferwallOpen();
  Play(0.1);
  EXPECT_EQ(wall.shown, 1);
  EXPECT_FALSE(game.view.IsShown(Screen::OfferwallNoInternet));
  wall.ready = false;
  boosts.OfferwallOpen();
  // Stops just short of the 5 s the game waits for content; the next 0.4 s passes that limit.
  Play(4.9);
  EXPECT_FALSE(game.view.IsShown(Screen::OfferwallNoInternet));
  Play(0.4);
  EXPECT_TRUE(game.view.IsShown(Screen::OfferwallNoInternet));
}

// The local service has nothing: no gems ever, and the offers never load.
TEST_F(BoostsTest, TheLocalOfferwallHasNothingToGive) {
  game.main.gems = 3;
  // Long enough for about ten polls of the built-in service, none of which may credit anything.
  Play(30);
  EXPECT_EQ(game.main.gems, 3);
  boosts.OfferwallOpen();
  Play(5.3);
  EXPECT_TRUE(game.view.IsShown(Screen::OfferwallNoInternet));
}

TEST(AdsService, IsSetUpAtStartAndReportsNoVideos) {
  TestGame t;
  EXPECT_TRUE(t.game.ads.adsInitialisedBool);
  EXPECT_TRUE(t.session.platform.ads.Initialised());
  EXPECT_FALSE(t.game.ads.adAvailableBool);
  EXPECT_TRUE(t.Logged("Ad available = False"));
  // Pausing the session has to reach the ad service too, and resuming has to undo it.
  t.session.Pause();
  EXPECT_TRUE(t.session.platform.ads.Paused());
  t.session.Resume();
  EXPECT_FALSE(t.session.platform.ads.Paused());
  // The local service has no videos to announce, so the change is raised by hand.
  t.game.ads.RewardedVideoAvailabilityChangedEvent(true);
  EXPECT_TRUE(t.Logged("Ad available = True"));
}

// The boost fields the save keeps come back as they were.
TEST(BoostsSave, BoostStateAndTheLastGiftSurviveASaveAndLoad) {
  const std::string dir = MakeTempDir();
  DateTime start, lastAd;
  {
    TestGame first(dir);
    first.owned = false;
    first.game.main.gems = 10;
    first.game.boosts.SpawnRateBoostStart();
    start = first.game.boosts.boostStartDate[kBoostSpawnRate];
    // The three saved dates are all different, so a date loaded into the wrong field would show.
    first.game.boosts.boostStartDate[3] = start.AddDays(-3);
    first.game.boosts.lastAdDate = lastAd = start.AddMinutes(-7);
    first.session.Quit();
  }
  // The fields are read without playing on, so no periodic check can change them after loading.
  TestGame again(dir);
  const Boosts& b = again.game.boosts;
  EXPECT_TRUE(b.boostActive[kBoostBallValue]);
  EXPECT_TRUE(b.boostActive[kBoostSpawnRate]);
  // The windfall pays at once and has no running state to save.
  EXPECT_FALSE(b.boostActive[kBoostCashWindfall]);
  EXPECT_EQ(b.boostStartDate[kBoostSpawnRate], start);
  EXPECT_EQ(b.boostStartDate[3], start.AddDays(-3));
  EXPECT_EQ(b.lastAdDate, lastAd);
  EXPECT_EQ(b.boostCost[kBoostSpawnRate], 10);
  EXPECT_EQ(b.boostCost[kBoostCashWindfall], 25);
}

}  // namespace
}  // namespace halvane
