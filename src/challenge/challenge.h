#pragma once
// Challenge: 24-hour races up a ladder of 28 tiers, paying gems and permanent per-type badges.
#include <array>
#include <string>

#include "platform/date_time.h"
#include "platform/scene.h"

namespace halvane {

struct Game;
class SavedFields;

constexpr int kBadgeSlots = 20;  // one per ball type; entries 12 to 19 belong to no type

class Challenge {
 public:
  explicit Challenge(Game& game) : game(game) {}
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  // Panel flags.
  bool challengeStartPanelOpen = false;
  bool challengeProgressPanelOpen = false;
  bool challengePrizeDetailsPanelOpen = false;
  bool challengeStartAreYouSureOpen = false;
  bool challengeEndEarlyAreYouSurePanelOpenBool = false;

  // The running challenge and its reward.
  DateTime challengeEndTime;
  bool challengeActiveBool = false;
  bool challengeRewardReady = false;
  int badgeRewardCount = 0;
  int darkMatterRewardCount = 0;
  std::array<int, kBadgeSlots> resourceBadges{};
  TimeSpan challengeTimeRemaining;
  std::string currentTierGalaxyValueString;
  std::string nextTierGalaxyString;
  int nextTierDarkMatterReward = 0;
  int nextTierBadgeReward = 0;
  int currentChallengeTier = 0;

  // The reward ("star") panel's pick.
  std::array<int, kBadgeSlots> badgePickInt{};
  int starResourcesChosen = 0;
  std::array<int, kBadgeSlots> starTileNumber{};

  // Statistics and schedule.
  int challengesCompleted = 0;
  int bestChallengeTier = 0;
  int totalBadgesEarned = 0;
  DateTime lastChallengeStartedTime;
  DateTime lastChallengeFinishedTime;
  DateTime nextChallengeAvailableTime;
  TimeSpan timespanUntilNextChallengeAvailable;
  double bestChallengeValue = 0;
  double endGalaxyValue = 0;
  double galaxyValueTemp = 0;
  bool doubleCreditsBool = false;
  float timer = 1;   // seconds between steps of the running challenge and its progress page
  float timer2 = 5;  // seconds between availability checks

  // The HUD challenge button and the per-type badge markers.
  Node* challengeUpperButtonObject = nullptr;
  Node* challengeButtonDot = nullptr;
  std::array<Node*, kBadgeSlots> resourceSummaryBadgeObject{};
  std::array<Node*, kBadgeSlots> resourceSummaryBadgeText{};

  void CalculateTotalBadges();
  void HideSummaryBadge(int ballType);
  void HideChallengeButton();

};

}  // namespace halvane
