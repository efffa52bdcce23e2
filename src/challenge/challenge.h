#pragma once
// Challenge: 24-hour races up a ladder of 28 tiers, paying gems and permanent per-type badges.
#include <array>
#include <optional>
#include <string>

#include "platform/date_time.h"
#include "platform/routines.h"
#include "platform/scene.h"

namespace halvane {

struct Game;
class SavedFields;

constexpr int kBadgeSlots = 20;  // one per ball type; entries 12 to 19 belong to no type
constexpr double kChallengeHours = 24;
constexpr double kChallengeWaitHours = 72;      // from one collection to the next challenge
constexpr double kFirstChallengeValue = 1e7;    // the second world offers the first challenge from here
constexpr int kDoubleCreditsGems = 50;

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

  // The HUD button's state; the screen shows it on View::ChallengeIcon.
  bool challengeButtonShownBool = false;
  bool challengeButtonDotBool = false;
  bool starPanelOpenBool = false;
  RoutineHandle challengeRoutine, checkerRoutine;

  // Start-up: the availability check for ever; a running challenge carries on.
  void Start();
  // One pass of the availability check.
  void ChallengeCheck();
  Routine ChallengeCheckerFunction();
  Routine ChallengeFunction();

  void ChallengeButtonTap();
  void ChallengeStartPanelOpen();
  void ChallengeStartPanelClose();
  void ChallengeStartAreYouSureOpen();
  void ChallengeStartAreYouSureClose();
  void DoubleCreditsPanelOpen();
  void DoubleCreditsPanelClose();
  void DoubleCreditsFalse();
  void ChallengeSellGalaxyCalc();
  // Refused while one runs or waits to be collected, while it is not offered, or a tournament holds it.
  void StartChallenge();
  void ChallengeProgressPanelOpen();
  void ChallengeProgressPanelClose();
  void ChallengeEndEarlyAreYouSurePanelOpen();
  void ChallengeEndEarlyAreYouSurePanelClose();
  // Ends the running challenge on the world value now; nothing when none runs.
  void ChallengeEnd();
  void CalculateChallengeReward();
  // Pays a finished challenge once.
  void RewardCollect();
  void BadgesPick();
  void ChallengePrizeDetailPanelOpen();
  void ChallengePrizeDetailPanelClose();
  void StarPanelOpen();
  void StarPanelClose();
  void ActivateChallengeButton();
  void MoveForward24Hours();

  // Idle earnings arrive for an absence from `awayFrom` to now: a challenge whose end fell inside it
  // counts only the share earned before its end, when it ends at its next check.
  void IdleEarningsArrive(DateTime awayFrom, double idleCashPerSec, double secondsAway);
  bool ChallengeAvailable() const;
  bool StartBlockedByTournament() const;
  bool DoubleCreditsAffordable() const;
  // The statistics panel's next-challenge line.
  std::string NextChallengeStatsText() const;
  const std::string& TierLabel(int tier, bool next) const;

  void CalculateTotalBadges();
  void HideSummaryBadge(int ballType);
  void HideChallengeButton();

 private:
  void ShowChallengeButton(bool dot);
  void EndWith(double worldValue);
  void MarkPanels();
  // The world value a race over during an absence ends on, set when the absence's idle earnings arrive.
  std::optional<double> endValueAfterAbsence_;

};

}  // namespace halvane
