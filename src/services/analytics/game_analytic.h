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

  // Publisher analytics.
  void EconomyTransaction(int hardCurrencyChange, const std::string& contextOfOffer, const std::string& type);
  void Milestone1000Cash();

 private:
  void Engine(const std::string& name, AnalyticsParams params = {});
};

}  // namespace halvane
