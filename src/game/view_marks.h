#pragma once
// What a rule changed that the screen shows: rules mark it, the screen refreshes it once, at its next step.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace halvane {

enum class View : uint8_t {
  Cash,  // the cash figure counts to the new cash
  Gems,
  BallUpgradePanel,
  StageUpgradePanel,
  BallDetailPanel,
  SettingsPanel,
  PrestigePanel,
  PerkPanel,
  PerkBar,
  BoostPanel,
  CardPanel,
  BallSpecializationPanel,
  TopIcons,
  BoostIcons,  // the gift icon and the two boost icons follow the boost state
  BuyMultipliers,  // the "x 1/5/10" switches of the upgrade panels
  BallsOnScreen,   // the ball-limit marker
  PassiveIncome,   // the passive income line under the cash figure
  GateLabels,      // placed and written again
  SaveWarning,     // the last save failed, or a save succeeded after one that failed
  DailyGiftIcon,   // the gift icon stands while the daily gift is due
  CodesPanel,      // the gift code field and the answer to the last code
  Theme,           // the look changed or a theme unlocked: ball icons and the theme panel
  ChallengeIcon,       // the HUD challenge button and its dot
  ChallengePanels,     // the start and progress panels' pages and figures
  ChallengeStarPanel,  // the badges just picked
  TournamentButton,    // the HUD tournament button: shown, usable, its dot
  TournamentPanel,     // the tournament window's pages, rank lists, prize rows and texts
  LeaderboardPanel,    // the world leaderboard's rows and views
  NameChange,          // the name prompt's field and its error text
  PlayerId,            // the settings panel's player id line
  Count
};

// Panels a rule opens or closes itself (a prestige closes its confirmations, an absence opens the idle panel).
enum class Screen : uint8_t {
  BallIntro,
  Idle,
  CashBall,
  GDPR,
  Rate,
  UpdateNotes,
  BallPrestigePopUp,
  PrestigeAreYouSure,
  DoublePrestige,
  Perk,
  AdReward,
  OfferwallComplete,
  OfferwallNoInternet,
  CardPanel,
  CardDetailPanel,
  BallSpecializationPanel,
  DestroyAll,
  Settings,
  DailyGift,
  ChallengeStart,
  ChallengeProgress,
  ChallengeStar,
  ChallengePrizeDetail,
  Stats,
  Tip,  // the tip banner, with the text of `tipTerm`
  Tournament,        // the tournament window, on the page the state calls for
  TournamentResult,  // the tournament window on its result page
  LeaguePromotion,
  Leaderboard,       // the world leaderboard panel
  NameChange,        // the name prompt
  Count
};

class ViewMarks {
 public:
  // Opens (true) or closes (false) a panel at once; the screen installs `shower` and `shownQuery`.
  void Show(Screen s, bool on = true) {
    if (shower) shower(s, on);
  }
  bool IsShown(Screen s) const { return shownQuery && shownQuery(s); }
  // The tip banner with the localized text of `termKey`.
  void ShowTip(std::string termKey) {
    tipTerm = std::move(termKey);
    noticeText.clear();
    Show(Screen::Tip);
  }
  // The tip banner with a text of the game's own, not a term (notifications missed while it was closed).
  void ShowNotice(std::string text) {
    noticeText = std::move(text);
    Show(Screen::Tip);
  }
  std::string tipTerm;
  std::string noticeText;
  std::function<void(Screen, bool)> shower;
  std::function<bool(Screen)> shownQuery;

  void Mark(View v) { bits_ |= Bit(v); }
  // Everything the screen shows; for a change made by name (a script's or the console's `set`),
  // whose rule did not run to mark what it touched.
  void MarkAll() { bits_ |= ~uint64_t{0} >> (64 - static_cast<unsigned>(View::Count)); }
  // Whether `v` was marked since it was last taken; taking clears it.
  bool Take(View v) {
    const bool was = (bits_ & Bit(v)) != 0;
    bits_ &= ~Bit(v);
    return was;
  }
  bool Any() const { return bits_ != 0; }

 private:
  static uint64_t Bit(View v) { return uint64_t{1} << static_cast<unsigned>(v); }
  uint64_t bits_ = 0;
  static_assert(static_cast<unsigned>(View::Count) <= 64);
};

}  // namespace halvane
