// Every event of the analytics table: the exact record each operation leaves in analytics.log.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

// A file that does not exist yet yields an empty list, so a count taken before the first event is
// simply 0.
std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The params go in unquoted, as ready JSON. Records are compared as text, so key order and the
// absence of spaces matter: Engine("Ball 1 Unlocked") gives {"name":"Ball 1
// Unlocked","params":{},"service":"engine"}.
std::string Engine(const std::string& name, const std::string& params = "{}") {
  return R"({"name":")" + name + R"(","params":)" + params + R"(,"service":"engine"})";
}
// The change is written as a bare number, negative when gems are spent and positive when they are
// earned.
std::string Economy(int change, const std::string& context, const std::string& type) {
  return R"({"name":"economy_transactions","params":{"context_of_offer":")" + context +
         R"(","hard_currency_change":)" + std::to_string(change) + R"(,"type":")" + type +
         R"("},"service":"publisher"})";
}

struct Case {
  const char* what;
  std::function<void(GameAnalytic&)> send;
  std::vector<std::string> lines;  // what the file gains, in order; none for an event not sent
};

TEST(GameAnalytic, EveryEventOfTheTableWritesItsExactRecord) {
  // One game serves all the cases, so the log keeps growing and each case looks only at what was
  // added after its own start.
  TestGame t;
  const std::string path = t.dataDir + "/analytics.log";
  // Ranges are tried on both sides of their edges: balls 1 and 9 are sent but 0 and 10 are not,
  // prestige counts 1 and 5 are sent but 0 and 6 are not. A new event needs a row here with its
  // full record.
  const std::vector<Case> cases = {
      {"ball 1", [](GameAnalytic& a) { a.BallUnlock(1); }, {Engine("Ball 1 Unlocked")}},
      {"ball 9", [](GameAnalytic& a) { a.BallUnlock(9); }, {Engine("Ball 9 Unlocked")}},
      {"ball 0 sends nothing", [](GameAnalytic& a) { a.BallUnlock(0); }, {}},
      {"ball 10 sends nothing", [](GameAnalytic& a) { a.BallUnlock(10); }, {}},
      {"prestige 1", [](GameAnalytic& a) { a.PrestigeCount(1); }, {Engine("Prestige count 1")}},
      {"prestige 5", [](GameAnalytic& a) { a.PrestigeCount(5); }, {Engine("Prestige count 5")}},
      {"prestige 6 sends nothing", [](GameAnalytic& a) { a.PrestigeCount(6); }, {}},
      {"prestige 0 sends nothing", [](GameAnalytic& a) { a.PrestigeCount(0); }, {}},
      {"best stage", [](GameAnalytic& a) { a.BestStageUnlocked(7); }, {Engine("Best stage unlocked 7")}},
      {"card slot", [](GameAnalytic& a) { a.CardSlotUnlocked(3); }, {Engine("Card slot unlocked 3")}},
      {"dunmere", [](GameAnalytic& a) { a.DunmereLink(); }, {Engine("Dunmere Link")}},
      {"quobble", [](GameAnalytic& a) { a.QuobbleLink(); }, {Engine("Quobble Link")}},
      {"spawn boost", [](GameAnalytic& a) { a.BallSpawnSpeedBoost(); }, {Engine("Ball Spawn Speed Boost")}},
      {"windfall", [](GameAnalytic& a) { a.CashWindfallBoost(); }, {Engine("Cash Windfall Boost")}},
      {"tamsel", [](GameAnalytic& a) { a.TamselOpen(); }, {Engine("Tamsel Open")}},
      {"double prestige", [](GameAnalytic& a) { a.DoublePrestige(); }, {Engine("Double Prestige")}},
      {"korvex", [](GameAnalytic& a) { a.KorvexBigAd(); }, {Engine("Korvex Big Ad Click")}},
      {"challenge tier", [](GameAnalytic& a) { a.ChallengeTier(12); },
       {Engine("Challenge Tier", R"({"challenge_tier":12})")}},
      {"double prestige gems", [](GameAnalytic& a) { a.DoublePrestigeGems(); },
       {Economy(-50, "prestige menu", "double prestige bonus")}},
      {"gem ball", [](GameAnalytic& a) { a.GemBallTapped(); }, {Economy(1, "tapped gem ball", "gem ball")}},
      {"offerwall", [](GameAnalytic& a) { a.OfferwallComplete(35); }, {Economy(35, "offerwall", "complete")}},
      {"spawn boost gems", [](GameAnalytic& a) { a.SpawnRateBoostGems(); },
       {Economy(-10, "boost menu", "spawn rate boost")}},
      {"windfall gems", [](GameAnalytic& a) { a.CashWindfallGems(); }, {Economy(-25, "boost menu", "cash windfall")}},
      {"card purchase", [](GameAnalytic& a) { a.CardPurchase(); }, {Economy(-20, "card shop", "card purchase")}},
      {"challenge reward", [](GameAnalytic& a) { a.ChallengeReward(120); },
       {Economy(120, "end of challenge", "challenge reward")}},
      {"daily gift", [](GameAnalytic& a) { a.DailyGift(); }, {Economy(10, "daily gift", "daily gift")}},
      {"milestone", [](GameAnalytic& a) { a.Milestone1000Cash(); },
       {R"({"name":"cash_1000","params":{"milestone":""},"service":"publisher"})"}},
  };
  for (const Case& c : cases) {
    const size_t before = FileLines(path).size();
    c.send(t.game.gameAnalytic);
    const std::vector<std::string> all = FileLines(path);
    // A log that had shrunk would put the start of the range below past its end, so the test stops
    // here instead of reading out of bounds.
    ASSERT_GE(all.size(), before) << c.what;
    // Comparing the whole tail also catches a surplus line, and an empty expectation proves that
    // nothing was written.
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.lines) << c.what;
  }
}

// The card-slot price table: the slot event's gem change follows it for every slot bought.
TEST(GameAnalytic, CardSlotPurchasesReportMinusTheirPrice) {
  TestGame t;
  // Entry owned - 1 is the price of the next slot: with 1 slot owned the second costs 50, with 14
  // owned the fifteenth costs 2250.
  const int prices[] = {50, 100, 200, 300, 400, 500, 600, 750, 1000, 1250, 1500, 1750, 2000, 2250};
  const std::string path = t.dataDir + "/analytics.log";
  for (int owned = 1; owned <= 14; ++owned) {
    // The slot count and the gems are set afresh in each round, so no round depends on the
    // purchase before it. The gems equal the price exactly, which must be enough to buy.
    t.game.cards.slotsUnlocked = owned;
    t.game.main.gems = prices[owned - 1];
    const size_t before = FileLines(path).size();
    t.game.cards.SlotUnlock();
    const auto all = FileLines(path);
    // Both records are indexed below, so a missing one has to end the test here.
    ASSERT_EQ(all.size(), before + 2) << owned;
    // The two records number the slot differently: the gem record uses the count before the
    // purchase, the engine record the count after it. With 3 owned they read "card slot unlock 3"
    // at -200 and "Card slot unlocked 4".
    EXPECT_EQ(all[before], Economy(-prices[owned - 1], "card menu", "card slot unlock " + std::to_string(owned)));
    EXPECT_EQ(all[before + 1], Engine("Card slot unlocked " + std::to_string(owned + 1)));
  }
}

}  // namespace
}  // namespace halvane
