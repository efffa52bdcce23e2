/*
 * Turns game happenings into analytics events and hands them to the platform's analytics object,
 * if there is one. Engine events share one helper that fixes their category, while publisher
 * events build their own payloads. An exception thrown by a send is swallowed, so reporting cannot
 * interrupt play.
 */
#include "services/analytics/game_analytic.h"

#include "game/game.h"

namespace halvane {

void GameAnalytic::Engine(const std::string& name, AnalyticsParams params) {
  if (!game.platform.analytics) return;
  try {
    game.platform.analytics->Send({"engine", name, std::move(params)});
  } catch (...) {
  }
}

void GameAnalytic::BallUnlock(int ballIndex) {
  // Indexes outside 1 to 9 send nothing: 3 reports "Ball 3 Unlocked", 10 is dropped.
  if (ballIndex >= 1 && ballIndex <= 9) Engine("Ball " + std::to_string(ballIndex) + " Unlocked");
}
void GameAnalytic::PrestigeCount(int count) {
  // Reporting stops after the fifth prestige; a count of 6 sends nothing.
  if (count >= 1 && count <= 5) Engine("Prestige count " + std::to_string(count));
}
void GameAnalytic::BestStageUnlocked(int stage) { Engine("Best stage unlocked " + std::to_string(stage)); }
void GameAnalytic::CardSlotUnlocked(int slots) { Engine("Card slot unlocked " + std::to_string(slots)); }
void GameAnalytic::DunmereLink() { Engine("Dunmere Link"); }
void GameAnalytic::QuobbleLink() { Engine("Quobble Link"); }
void GameAnalytic::BallSpawnSpeedBoost() { Engine("Ball Spawn Speed Boost"); }
void GameAnalytic::CashWindfallBoost() { Engine("Cash Windfall Boost"); }
void GameAnalytic::TamselOpen() { Engine("Tamsel Open"); }
void GameAnalytic::DoublePrestige() { Engine("Double Prestige"); }
void GameAnalytic::KorvexBigAd() { Engine("Korvex Big Ad Click"); }
void GameAnalytic::ChallengeTier(int tier) { Engine("Challenge Tier", {{"challenge_tier", tier}}); }

// The change is signed: DailyGift passes 10 for a gain, DoublePrestigeGems -50 for a spend.
void GameAnalytic::EconomyTransaction(int hardCurrencyChange, const std::string& contextOfOffer, const std::string& type) {
  if (!game.platform.analytics) return;
  try {
    game.platform.analytics->Send({"publisher", "economy_transactions",
                                   {{"hard_currency_change", hardCurrencyChange},
                                    {"context_of_offer", contextOfOffer},
                                    {"type", type}}});
  } catch (...) {
  }
}

void GameAnalytic::Milestone1000Cash() {
  if (!game.platform.analytics) return;
  try {
    // The event name and its parameter key come from the build settings.
    game.platform.analytics->Send({"publisher", game.platform.settings.milestoneEventToken,
                                   {{game.platform.settings.milestoneEventKey, std::string()}}});
  } catch (...) {
  }
}

}  // namespace halvane
