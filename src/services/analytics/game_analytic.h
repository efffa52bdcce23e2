#pragma once
// GameAnalytic: the events the game reports to the engine's and the publisher's analytics.
#include <string>

#include "platform/analytics.h"

namespace halvane {

struct Game;

class GameAnalytic {
 public:
  explicit GameAnalytic(Game& game) : game(game) {}
  Game& game;

  // Engine analytics.
  void BallUnlock(int ballIndex);
  void PrestigeCount(int count);
  void BestStageUnlocked(int stage);
  void CardSlotUnlocked(int slots);
  void DunmereLink();
  void QuobbleLink();
  void BallSpawnSpeedBoost();
  void CashWindfallBoost();
  void TamselOpen();
  void DoublePrestige();
  void KorvexBigAd();
  void ChallengeTier(int tier);

  // Publisher analytics: one "economy_transactions" event a gem movement. Main's EarnGems/SpendGems send it
  // when given a context; the named ones below are for movements that do not pass a context there.
  void EconomyTransaction(int hardCurrencyChange, const std::string& contextOfOffer, const std::string& type);
  void GemBallTapped() { EconomyTransaction(1, "tapped gem ball", "gem ball"); }
  void DoublePrestigeGems() { EconomyTransaction(-50, "prestige menu", "double prestige bonus"); }
  void OfferwallComplete(int balance) { EconomyTransaction(balance, "offerwall", "complete"); }
  void SpawnRateBoostGems() { EconomyTransaction(-10, "boost menu", "spawn rate boost"); }
  void CashWindfallGems() { EconomyTransaction(-25, "boost menu", "cash windfall"); }
  void CardPurchase() { EconomyTransaction(-20, "card shop", "card purchase"); }
  void ChallengeReward(int rewardCount) { EconomyTransaction(rewardCount, "end of challenge", "challenge reward"); }
  void DailyGift() { EconomyTransaction(10, "daily gift", "daily gift"); }
  void Milestone1000Cash();

 private:
  void Engine(const std::string& name, AnalyticsParams params = {});
};

}  // namespace halvane
