// Saving and loading: the controllers to the save record and back, with the version rules of old files.
#include <algorithm>

#include "game/game.h"
#include "persistence/player_data.h"
#include "persistence/save_file.h"
#include "persistence/save_load.h"

namespace halvane {

namespace {

template <class A, class B>
void CopyEntries(A& to, const B& from) {
  size_t n = std::min(to.size(), from.size());
  for (size_t i = 0; i < n; ++i) to[i] = from[i];
}

}  // namespace

void SaveLoad::Save() {
  saveSuccessfullBool = false;
  PlayerData d{};
  Main& m = game.main;
  Stage& st = game.stage;

  d.cash = m.cash;
  d.gems = m.gems;
  d.cameraZoomInt = m.cameraZoomInt;
  d.ballsSpawnedTotal = m.ballsSpawnedTotal;
  d.ballsSpawnedThisWorld = m.ballsSpawnedThisWorld;
  d.ballsTappedTotal = m.ballsTappedTotal;
  d.ballsTappedThisWorld = m.ballsTappedThisWorld;
  CopyEntries(d.cashEarnedFromBallThisWorld, m.cashEarnedFromBallThisWorld);
  d.cashEarnedFromVIPBallsThisWorld = m.cashEarnedFromVIPBallsThisWorld;
  CopyEntries(d.ballSpecificSpawnedThisWorld, m.ballSpecificSpawnedThisWorld);
  d.cashEarnedFromTappingBallsThisWorld = m.cashEarnedFromTappingBallsThisWorld;
  d.VIPBallsSpawnedThisWorld = m.VIPBallsSpawnedThisWorld;
  d.VIPBallsSpawnedTotal = m.VIPBallsSpawnedTotal;
  d.gemBallsSpawnedThisWorld = m.gemBallsSpawnedThisWorld;
  d.gemBallsSpawnedTotal = m.gemBallsSpawnedTotal;
  d.promotionBallsSpawnedThisWorld = m.promotionBallsSpawnedThisWorld;
  d.promotionBallsSpawnedTotal = m.promotionBallsSpawnedTotal;
  d.gameStartDate = m.gameStartedDate;
  d.bestBallUnlockedEver = m.bestBallUnlockedEver;
  d.bestStageUnlockedEver = m.bestStageUnlockedEver;
  CopyEntries(d.ballValueLevel, m.ballValueLevel);
  CopyEntries(d.ballTimeLevel, m.ballTimeLevel);
  CopyEntries(d.ballUnlocked, m.ballUnlocked);
  CopyEntries(d.ballPrestigeInt, m.ballPrestigeInt);
  CopyEntries(d.ballDeactivatedBool, m.ballDeactivatedBool);
  d.cashSpentOnBallValueUpgrades = m.cashSpentOnBallValueUpgrades;
  d.cashSpentOnBallTimeUpgrades = m.cashSpentOnBallTimeUpgrades;
  d.cashSpentOnBallUnlocks = m.cashSpentOnBallUnlocks;

  const BallPool& pool = m.ball;
  for (int i = 0; i < kPoolSize; ++i) {
    d.ballActive[i] = m.ballActive[i];
    if (!m.ballActive[i]) continue;
    d.ballPositionX[i] = pool.position[i].x;
    d.ballPositionY[i] = pool.position[i].y;
    d.ballValue[i] = pool.ballValue[i];
    d.ballColorInt[i] = pool.ballColorInt[i];
    d.vipBallBool[i] = pool.vipBallBool[i];
    d.gemBallBool[i] = pool.gemBallBool[i];
    d.promotionBallBool[i] = pool.promotionBallBool[i];
    d.ballPromotedBool[i] = pool.ballPromotedBool[i];
    // One set of gate flags: each active ball overwrites the last one's.
    for (int s = 0; s < kStageCount; ++s) d.passThroughGateBool[s] = pool.passThroughGateBool[i][s];
  }

  CopyEntries(d.stageUnlocked, st.stageUnlocked);
  CopyEntries(d.stageUpgradeLevel, st.stageUpgradeLevel);
  CopyEntries(d.gateUpgradeLevel, st.gateUpgradeLevel);
  d.cashSpentOnStageUpgrades = st.cashSpentOnStageUpgrades;
  d.cashSpentOnGateUpgrades = st.cashSpentOnGateUpgrades;
  d.cashSpentOnStageUnlocks = st.cashSpentOnStageUnlocks;
  CopyEntries(d.cashEarnedFromStageThisWorld, st.cashEarnedFromStageThisWorld);
  if (st.stageUnlocked[4]) {
    PusherState left = game.playfield.Stage4Pusher(0), right = game.playfield.Stage4Pusher(1);
    d.stg4PusherLeftYPosition = left.localY;
    d.stg4PusherRightYPosition = right.localY;
    d.stg4PusherLeftMovingUpBool = left.movingUp;
    d.stg4PusherRightMovingUpBool = right.movingUp;
  }

  CopyEntries(d.boostActive, game.boosts.boostActive);
  CopyEntries(d.boostStartDate, game.boosts.boostStartDate);
  d.prestigePoints = game.prestige.prestigePoints;
  d.prestigeCount = game.prestige.prestigeCount;
  d.prestigeBonus = game.prestige.prestigeBonus;
  d.highestValueWorld = game.prestige.highestValueWorld;
  d.worldStartedDate = game.prestige.worldStartedDate;

  Cards& c = game.cards;
  CopyEntries(d.cardLevel, c.cardLevel);
  CopyEntries(d.cardCount, c.cardCount);
  CopyEntries(d.cardUnlocked, c.cardUnlocked);
  CopyEntries(d.cardActive, c.cardActive);
  d.slotsUnlocked = c.slotsUnlocked;
  CopyEntries(d.slotCardAssignedBool, c.slotCardAssignedBool);
  CopyEntries(d.slotCardInt, c.slotCardInt);
  d.cardFirstOpenBool = c.cardFirstOpenBool;
  d.ballSpecializationInt = c.ballSpecializationInt;
  d.cardPanelOpenCount = c.cardPanelOpenCount;
  d.cardTapAndHoldTip = c.cardTapAndHoldTip;
  d.adsWatchedTotal = game.ads.adsWatchedTotal;
  d.lastAdDate = game.boosts.lastAdDate;
  d.vipFirstTimeBoolSave = m.vipFirstTimeBoolSave;
  d.gemFirstTimeBoolSave = m.gemFirstTimeBoolSave;

  Perks& p = game.perks;
  CopyEntries(d.perkCount, p.perkCount);
  d.perkTier = p.perkTier;
  d.perkRewardsAvailable = p.perkRewardsAvailable;
  CopyEntries(d.perksAvailableInt, p.perksAvailableInt);
  d.musicMutedBool = game.music.musicMutedBool;
  d.soundMutedBool = game.sounds.soundMutedBool;
  d.lastGiftDate = game.dailyGift.lastGiftDate;
  d.dailyGiftAvailableBool = game.dailyGift.dailyGiftAvailableBool;
  CopyEntries(d.codeUsedBool, game.codes.codeUsedBool);
  d.versionNumber = versionNumber;
  d.oldDate = game.Now();
  d.ratedBool = m.ratedBool;
  d.sciNotationBool = game.uiManager.sciNotationBool;
  d.batterySaverBool = batterySaverBool;
  d.notificationsOffBool = game.notifications.notificationsOffBool;
  d.betaRewardClaimedBool = betaRewardClaimedBool;
  d.buyMultiplierBallInt = game.uiManager.buyMultiplierBallInt;
  d.buyMultiplierStageInt = game.uiManager.buyMultiplierStageInt;

  Challenge& ch = game.challenge;
  CopyEntries(d.resourceBadges, ch.resourceBadges);
  d.challengesCompleted = ch.challengesCompleted;
  d.challengeActiveBool = ch.challengeActiveBool;
  d.challengeRewardReady = ch.challengeRewardReady;
  d.bestChallengeTier = ch.bestChallengeTier;
  d.challengeEndTime = ch.challengeEndTime;
  d.lastChallengeStartedTime = ch.lastChallengeStartedTime;
  d.lastChallengeFinishedTime = ch.lastChallengeFinishedTime;
  d.challengeEndGalaxyValue = ch.endGalaxyValue;
  d.bestChallengeValue = ch.bestChallengeValue;

  d.cashBallLastTime = m.cashBallLastTime;
  d.cashBallActiveBool = m.cashBallActiveBool;
  Vec2 cashBall = game.playfield.CashBallPosition();
  d.cashBallXPosition = cashBall.x;
  d.cashBallYPosition = cashBall.y;
  d.cashBallsTappedThisWorld = m.cashBallsTappedThisWorld;
  d.cashBallsTappedTotal = m.cashBallsTappedTotal;
  d.cashBallCashEarnedThisWorld = m.cashBallCashEarnedThisWorld;
  d.cashBallCashEarnedTotal = m.cashBallCashEarnedTotal;
  d.themeActive = game.themes.themeActive;
  d.playerExceeded1000CashBool = m.playerExceeded1000CashBool;
  d.ballDetailPanelOpenFirstTime = m.ballDetailPanelOpenFirstTime;
  CopyEntries(d.themeUnlockedBool, game.themes.themeUnlockedBool);
  d.themePanelOpenedOnceBool = game.themes.themePanelOpenedOnceBool;
  d.KorvexAdShownCount = game.uiManager.KorvexAdShownCount;
  d.KorvexAdShownDate = game.uiManager.KorvexAdShownDate;
  d.tournamentPoints = m.tournamentPoints;

  TournamentManager& t = game.tournamentManager;
  t.saveTournamentStats();
  d.tournamentsJoined = t.tournamentsJoined;
  d.bestTournamentRank = t.bestTournamentRank;
  d.retiredBool = t.retiredBool;
  d.lastTimeRetireDate = t.lastTimeRetireDate;
  d.lastTimeJoinedDate = t.lastTimeJoinedDate;
  d.highestRankThisTournament = t.highestRankThisTournament;
  d.nameChangedFirstTimeBool = t.nameChangedFirstTimeBool;
  d.bannedFromChangingName = t.bannedFromChangingName;
  d.username = t.username;
  d.leagueInt = t.leagueInt;
  d.highestLeagueInt = t.highestLeagueInt;
  d.cheaterBool = game.playfabMisc.cheaterBool;
  d.cheaterBoolManual = game.playfabMisc.cheaterBoolManual;

  std::string error;
  std::vector<uint8_t> bytes = EncodeSave(d);
  // Written beside the target and renamed over it, so a crash mid-save keeps the previous file whole.
  if (!WriteFileAtomic(saveLocation, bytes, &error)) {
    game.Log("Save Error!");
    game.Log("Save failed: " + error);
    return;
  }
  saveSuccessfullBool = true;
  ChangeSaveLocationToNormal();
}

void SaveLoad::Load() {
  std::string error;
  auto bytes = ReadFileBytes(saveLocation, &error);
  DecodeResult decoded;
  if (bytes) decoded = DecodeSave(*bytes);
  else decoded.error = error;
  if (!decoded) {
    game.Log("Save file not read: " + decoded.error);
    LoadFailed();
    return;
  }
  const PlayerData& d = *decoded.record;
  loadingBool = true;
  versionNumber = d.versionNumber;
  const int v = d.versionNumber;
  Main& m = game.main;
  Stage& st = game.stage;

  m.cash = d.cash;
  m.gems = d.gems;
  m.cameraZoomInt = d.cameraZoomInt;
  m.ballsSpawnedTotal = d.ballsSpawnedTotal;
  m.ballsSpawnedThisWorld = d.ballsSpawnedThisWorld;
  m.ballsTappedTotal = d.ballsTappedTotal;
  m.ballsTappedThisWorld = d.ballsTappedThisWorld;
  CopyEntries(m.cashEarnedFromBallThisWorld, d.cashEarnedFromBallThisWorld);
  m.cashEarnedFromVIPBallsThisWorld = d.cashEarnedFromVIPBallsThisWorld;
  CopyEntries(m.ballSpecificSpawnedThisWorld, d.ballSpecificSpawnedThisWorld);
  m.cashEarnedFromTappingBallsThisWorld = d.cashEarnedFromTappingBallsThisWorld;
  m.VIPBallsSpawnedThisWorld = d.VIPBallsSpawnedThisWorld;
  m.VIPBallsSpawnedTotal = d.VIPBallsSpawnedTotal;
  m.gemBallsSpawnedThisWorld = d.gemBallsSpawnedThisWorld;
  m.gemBallsSpawnedTotal = d.gemBallsSpawnedTotal;
  m.promotionBallsSpawnedThisWorld = d.promotionBallsSpawnedThisWorld;
  m.promotionBallsSpawnedTotal = d.promotionBallsSpawnedTotal;
  m.gameStartedDate = d.gameStartDate;
  m.bestBallUnlockedEver = d.bestBallUnlockedEver;
  m.bestStageUnlockedEver = d.bestStageUnlockedEver;
  CopyEntries(m.ballValueLevel, d.ballValueLevel);
  CopyEntries(m.ballTimeLevel, d.ballTimeLevel);
  CopyEntries(m.ballUnlocked, d.ballUnlocked);
  if (v > 74) CopyEntries(m.ballPrestigeInt, d.ballPrestigeInt);
  if (v > 109) CopyEntries(m.ballDeactivatedBool, d.ballDeactivatedBool);
  m.cashSpentOnBallValueUpgrades = d.cashSpentOnBallValueUpgrades;
  m.cashSpentOnBallTimeUpgrades = d.cashSpentOnBallTimeUpgrades;
  m.cashSpentOnBallUnlocks = d.cashSpentOnBallUnlocks;

  BallPool& pool = m.ball;
  for (int i = 0; i < kPoolSize; ++i) {
    m.ballActive[i] = d.ballActive[i];
    if (!d.ballActive[i]) continue;
    m.ballPositionX[i] = d.ballPositionX[i];
    m.ballPositionY[i] = d.ballPositionY[i];
    pool.ballValue[i] = d.ballValue[i];
    pool.ballColorInt[i] = d.ballColorInt[i];
    pool.vipBallBool[i] = d.vipBallBool[i];
    pool.gemBallBool[i] = d.gemBallBool[i];
    if (v > 41) {
      pool.promotionBallBool[i] = d.promotionBallBool[i];
      pool.ballPromotedBool[i] = d.ballPromotedBool[i];
    }
    if (v > 24)
      for (int s = 0; s < kStageCount; ++s) pool.passThroughGateBool[i][s] = d.passThroughGateBool[s];
  }

  CopyEntries(st.stageUnlocked, d.stageUnlocked);
  CopyEntries(st.stageUpgradeLevel, d.stageUpgradeLevel);
  CopyEntries(st.gateUpgradeLevel, d.gateUpgradeLevel);
  st.cashSpentOnStageUpgrades = d.cashSpentOnStageUpgrades;
  st.cashSpentOnGateUpgrades = d.cashSpentOnGateUpgrades;
  st.cashSpentOnStageUnlocks = d.cashSpentOnStageUnlocks;
  CopyEntries(st.cashEarnedFromStageThisWorld, d.cashEarnedFromStageThisWorld);
  if (st.stageUnlocked[4]) {
    st.stg4LeftPusherYPositionLoaded = d.stg4PusherLeftYPosition;
    st.stg4RightPusherYPositionLoaded = d.stg4PusherRightYPosition;
    game.playfield.SetStage4PusherMovingUp(0, d.stg4PusherLeftMovingUpBool);
    game.playfield.SetStage4PusherMovingUp(1, d.stg4PusherRightMovingUpBool);
  }

  CopyEntries(game.boosts.boostActive, d.boostActive);
  CopyEntries(game.boosts.boostStartDate, d.boostStartDate);
  game.prestige.prestigePoints = d.prestigePoints;
  game.prestige.prestigeCount = d.prestigeCount;
  game.prestige.prestigeBonus = d.prestigeBonus;
  game.prestige.highestValueWorld = d.highestValueWorld;
  game.prestige.worldStartedDate = d.worldStartedDate;

  Cards& c = game.cards;
  CopyEntries(c.cardLevel, d.cardLevel);
  CopyEntries(c.cardCount, d.cardCount);
  CopyEntries(c.cardUnlocked, d.cardUnlocked);
  CopyEntries(c.cardActive, d.cardActive);
  c.slotsUnlocked = d.slotsUnlocked;
  CopyEntries(c.slotCardAssignedBool, d.slotCardAssignedBool);
  CopyEntries(c.slotCardInt, d.slotCardInt);
  c.cardFirstOpenBool = d.cardFirstOpenBool;
  c.ballSpecializationInt = d.ballSpecializationInt;
  c.cardPanelOpenCount = d.cardPanelOpenCount;
  c.cardTapAndHoldTip = d.cardTapAndHoldTip;
  game.ads.adsWatchedTotal = d.adsWatchedTotal;
  game.boosts.lastAdDate = d.lastAdDate;
  m.vipFirstTimeBoolSave = d.vipFirstTimeBoolSave;
  m.gemFirstTimeBoolSave = d.gemFirstTimeBoolSave;

  Perks& p = game.perks;
  CopyEntries(p.perkCount, d.perkCount);
  p.perkTier = d.perkTier;
  p.perkRewardsAvailable = d.perkRewardsAvailable;
  CopyEntries(p.perksAvailableInt, d.perksAvailableInt);
  game.music.musicMutedBool = d.musicMutedBool;
  game.sounds.soundMutedBool = d.soundMutedBool;
  game.dailyGift.lastGiftDate = d.lastGiftDate;
  game.dailyGift.dailyGiftAvailableBool = d.dailyGiftAvailableBool;
  if (v > 3) CopyEntries(game.codes.codeUsedBool, d.codeUsedBool);
  m.ratedBool = d.ratedBool;
  game.uiManager.sciNotationBool = d.sciNotationBool;
  batterySaverBool = d.batterySaverBool;
  game.notifications.notificationsOffBool = d.notificationsOffBool;
  betaRewardClaimedBool = d.betaRewardClaimedBool;
  game.uiManager.buyMultiplierBallInt = d.buyMultiplierBallInt;
  game.uiManager.buyMultiplierStageInt = d.buyMultiplierStageInt;

  if (v > 47) {
    Challenge& ch = game.challenge;
    CopyEntries(ch.resourceBadges, d.resourceBadges);
    ch.challengesCompleted = d.challengesCompleted;
    ch.challengeActiveBool = d.challengeActiveBool;
    ch.challengeRewardReady = d.challengeRewardReady;
    ch.bestChallengeTier = d.bestChallengeTier;
    ch.challengeEndTime = d.challengeEndTime;
    ch.lastChallengeStartedTime = d.lastChallengeStartedTime;
    ch.lastChallengeFinishedTime = d.lastChallengeFinishedTime;
    ch.endGalaxyValue = d.challengeEndGalaxyValue;
    ch.bestChallengeValue = d.bestChallengeValue;
  }

  m.cashBallLastTime = d.cashBallLastTime;
  m.cashBallActiveBool = d.cashBallActiveBool;
  m.cashBallXPosition = d.cashBallXPosition;
  m.cashBallYPosition = d.cashBallYPosition;
  m.cashBallsTappedThisWorld = d.cashBallsTappedThisWorld;
  m.cashBallsTappedTotal = d.cashBallsTappedTotal;
  m.cashBallCashEarnedThisWorld = d.cashBallCashEarnedThisWorld;
  m.cashBallCashEarnedTotal = d.cashBallCashEarnedTotal;
  game.themes.themeActive = d.themeActive;
  m.playerExceeded1000CashBool = d.playerExceeded1000CashBool;
  m.ballDetailPanelOpenFirstTime = d.ballDetailPanelOpenFirstTime;
  if (v > 119) CopyEntries(game.themes.themeUnlockedBool, d.themeUnlockedBool);
  game.themes.themePanelOpenedOnceBool = d.themePanelOpenedOnceBool;
  game.uiManager.KorvexAdShownCount = d.KorvexAdShownCount;
  game.uiManager.KorvexAdShownDate = d.KorvexAdShownDate;
  m.tournamentPoints = d.tournamentPoints;

  TournamentManager& t = game.tournamentManager;
  t.tournamentsJoined = d.tournamentsJoined;
  t.bestTournamentRank = d.bestTournamentRank;
  t.retiredBool = d.retiredBool;
  t.lastTimeRetireDate = d.lastTimeRetireDate;
  t.lastTimeJoinedDate = d.lastTimeJoinedDate;
  t.highestRankThisTournament = d.highestRankThisTournament;
  t.nameChangedFirstTimeBool = d.nameChangedFirstTimeBool;
  t.bannedFromChangingName = d.bannedFromChangingName;
  t.username = d.username.value_or(std::string());
  t.leagueInt = d.leagueInt;
  t.highestLeagueInt = d.highestLeagueInt;
  game.playfabMisc.cheaterBool = d.cheaterBool;
  game.playfabMisc.cheaterBoolManual = d.cheaterBoolManual;

  if (v <= 168 && game.prestige.prestigeCount > 1) game.uiManager.UpdateNotesPanelOpen();

  m.oldDate = d.oldDate;
  m.SetUpWalls();
  idleCalcFromSaveLoadBool = true;
  game.prestige.Initialization();
  game.perks.Initialization();
  game.cards.Initialization();
  m.Initialization();
  st.Initialization();
  game.boosts.Initialization();
  m.IdleCalcs();
  game.themes.ThemesInitialization();
  loadingBool = false;
}

}  // namespace halvane
