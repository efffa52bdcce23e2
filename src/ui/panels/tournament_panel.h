#pragma once
// The tournament window: start (join), progress with the live ranks, result, all prizes, and the
// joining and retiring pop-ups. The rules live in TournamentManager; this shows them and runs its operations.
#include <string>
#include <vector>

#include "online/tournament/tournament_manager.h"
#include "online/tournament/tournament_records.h"
#include "platform/routines.h"
#include "ui/panel.h"

namespace halvane {

// One prize row: the ranks of a band, its gems and its badges.
struct PrizeListingEntry {
  Node* root = nullptr;
  Node* rankText = nullptr;
  Node* gemText = nullptr;
  Node* badgeText = nullptr;
};

// One row of a rank list.
struct LeaderboardListing {
  Node* root = nullptr;
  Node* positionText = nullptr;
  Node* nameText = nullptr;
  Node* levelText = nullptr;
};

// A rank list: a scroll view and its rows, kept and reused (scene nodes live as long as the scene).
struct RankList {
  Node* container = nullptr;
  std::vector<LeaderboardListing> rows;
  int shownRows = 0;
};

// The look of a league (0 Copper, 1 Silver, 2 Gold).
Color LeagueColor(int leagueIndex);

class TournamentPanel : public Panel {
 public:
  using Panel::Panel;
  // Sub-panels of the window.
  Node* tournamentStartPanel = nullptr;
  Node* tournamentProgressPanel = nullptr;
  Node* tournamentFinishedPanel = nullptr;
  Node* tournamentAllPrizesPanel = nullptr;
  Node* prestigeConfirmPanel = nullptr;
  Node* retireConfirmPanel = nullptr;
  Node* prestigeRewardPanel = nullptr;
  Node* doublePrestigePanel = nullptr;
  Node* previousPanel = nullptr;  // the page the prize list returns to

  // Start page.
  Node* firstPrizeTournamentPointText = nullptr;
  Node* firstPrizeGemText = nullptr;
  Node* tournamentStartPanelLeagueImage = nullptr;
  Node* tournamentStartPanelLeagueText = nullptr;
  Node* startTournamentPanelUserNameText = nullptr;
  Node* joinTournamentErrorText = nullptr;
  Node* joinFailedTextObject = nullptr;  // why the last join failed
  Node* top25PlayersObject = nullptr;
  Node* bottom25PlayersObject = nullptr;
  Node* joinButton = nullptr;
  Node* unreachableTextObject = nullptr;

  // Progress page.
  Node* tournamentProgressDescriptionText = nullptr;
  Node* retireButton = nullptr;
  Node* tournamentProgressNoteText = nullptr;
  std::string tournamentProgressNoteString;
  Node* leagueProgressText = nullptr;
  Node* leagueProgressImage = nullptr;
  Node* joiningTextObject = nullptr;  // "Joining..." until the entry's write is confirmed
  Node* progressUnreachableTextObject = nullptr;
  RankList tournamentLeaderboardContainer;
  PrizeListingEntry currentPrize, nextPrize;

  // Result page.
  Node* tournamentFinishedTitleText = nullptr;
  Node* tournamentFisnihedDescriptionText = nullptr;
  Node* tournamentRewardErrorText = nullptr;
  RankList tournamentResultLeaderboardContainer;
  PrizeListingEntry rewardedPrize;

  // Shared.
  Node* timeLeftText = nullptr;
  Node* trophyImageObject = nullptr;
  Node* cheatTextObject = nullptr;

  // All prizes: Copper, Silver, Gold.
  Node* allPrizesLeaguePanel[3] = {};
  Node* allPrizesLeagueButtonImages[3] = {};
  int allPrizesLeagueShown = 1;

  // Prestige pop-ups.
  Node* prestigeRewardPanelWorldValueText = nullptr;
  Node* prestigeRewardPanelBaseRewardText = nullptr;
  Node* prestigeRewardPanelBonusText = nullptr;
  Node* prestigeRewardPanelTotalRewardText = nullptr;
  Node* prestigeRewardPanelDoublePrestigeButton = nullptr;
  Node* doublePrestigeRewardText = nullptr;

  // The HUD button's dot: a prize waits to be collected.
  Node* tournamentButtonDot = nullptr;

  RoutineHandle clockRoutine, infoRoutine, prestigeRewardRoutine;
  int prizeCollections = 0;  // how many times closing the result page asked for the prize

  void Build() override;
  void Open() override;   // TournamentPanelOpen
  void Close() override;  // TournamentPanelClose: hides the window
  void Update() override;
  bool IsOpen() const override;

  void CloseClicked();  // the window's close button: back one sub-panel, or collect and close
  void PrestigeRewardPanelOpen();
  void DoublePrestigePanelOpen();
  void StartTournament();
  void PrestigeForTournamentConfirmed();
  void DoublePrestige();
  void PrestigeForTournamentCancelled();
  void ViewAllPrizes();
  void AllPrizesSwitchToCopper();
  void AllPrizesSwitchToSilver();
  void AllPrizesSwitchToGold();
  void RetireClicked();
  void RetireConfirmed();
  void RetireCancelled();
  // The result page at a finish; answers the band paid for myRank, -1 for none.
  int ShowTournamentFinished();
  void ResultPageOpen() { ShowTournamentFinished(); }  // the same, for scripts and the console
  bool ResultShown() const;
  // The close-all order's step: the window goes, and a result page shown pays its prize first.
  void CloseFromCloseAll();

  // One step of the panel clock.
  void ClockUpdate();
  Routine ClockFunction();
  Routine TournamentGetInfoFunction();
  Routine PrestigeRewardFunction();
  void PrestigeRewardUpdate();
  // The prize rows of the progress page for the band of myRank.
  void ShowPrizeRows();
  void SetProgressDescription(bool retiredAtTheEnd);
  // Both rank lists from the rules' last read.
  void UpdateLeaderboards();

  // The HUD button follows the rules: shown, usable once the store answered, a dot while a prize waits.
  void ButtonUpdate();
  void Attach();

  // A band table with the gems and badges of `league` (1 to 3), from the shipped prize table.
  std::vector<TournamentPrizeEntry> LeagueBands(int league);
  static int LeagueIndex(int leagueInt);  // 0 to 2; a league not yet set reads as Copper

 private:
  void AllPrizesSwitchTo(int league);
  void ShowBand(PrizeListingEntry& row, int band);
  void FillRankList(RankList& list, const std::vector<TournamentLeaderboardEntry>& entries, bool progress);
  void CollectAndClose();
  void ShowLeague(Node* image, Node* text);
  void RestartRoutine(RoutineHandle& h, Routine r, const char* name);
  Node* BuildPrizeRow(PrizeListingEntry& row, const std::string& name, Node* parent, Vec2 at);
  Node* BuildRankList(RankList& list, const std::string& name, Node* parent, Vec2 at, Vec2 size);
  Node* Page(const std::string& name, Node* card);
  PrizeListingEntry allPrizesRows_[3][kPrizeBands];
};

// Opens the window on its result page, for the rules' finish.
class TournamentResultPage : public Panel {
 public:
  TournamentResultPage(UIManager& ui, TournamentPanel& window) : Panel(ui), window_(window) {}
  void Build() override {}
  void Open() override { window_.ShowTournamentFinished(); }
  void Close() override { window_.Close(); }
  bool IsOpen() const override { return window_.ResultShown(); }

 private:
  TournamentPanel& window_;
};

}  // namespace halvane
