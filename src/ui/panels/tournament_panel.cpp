// The tournament window and its pages; every figure comes from TournamentManager's state.
#include "ui/panels/tournament_panel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/number_format.h"
#include "game/game.h"
#include "ui/panels/prestige_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {

// Pages are made at this same size and centred on the card, so a child placed on a page uses the
// card's own coordinates. PopUpCard also derives its size from it, so a change here moves the
// pop-ups too.
constexpr Vec2 kCardSize{1000, 1640};
// The step from one rank row to the next. FillRankList uses it for the row positions and for the
// scroll height, and the two must agree or the last rows can't be scrolled to. The row itself is
// drawn 6 shorter, which leaves the gap.
constexpr float kRankRowHeight = 64;
constexpr Color kCancel = Rgb(0x3B4272), kCancelBottom = Rgb(0x2C3260);
constexpr Color kNameGreen = Rgb(0x2FBF71);

// Sets the look and the click together, so a faded button is also one that can't be pressed.
void Dim(Node* button, bool usable) {
  button->interactable = usable;
  button->alpha = usable ? 1.f : 0.45f;
}

// Reads the node's own flag and not its parents'. A page can therefore still count as shown after
// the window around it has closed, and callers that care must ask IsOpen as well. A null node
// counts as hidden.
bool Shown(const Node* n) { return n && n->shown; }

// Puts the value in place of the first "{0}" only: "Rank {0}" with "7" becomes "Rank 7". A
// translation without the marker comes back unchanged.
std::string ReplaceZero(std::string text, const std::string& value) {
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

// A whole number without decimals, rounded half away from zero.
std::string WholeNumber(double v) {
  char buf[64];
  // The rounding is done before printing because "%.0f" alone would normally turn a half to the
  // even neighbour, 2.5 to 2. Here 2.5 gives floor(3.0) = 3, and -2.5 is mirrored through the
  // positive side to -3.
  std::snprintf(buf, sizeof buf, "%.0f", v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
  return buf;
}

}  // namespace

// Takes a zero-based index, not the one-based leagueInt; LeagueIndex converts between them.
Color LeagueColor(int leagueIndex) {
  // Copper, Silver, Gold: the three league looks.
  static constexpr Color kLooks[3] = {Rgb(0xD08A4E), Rgb(0xC9D3E6), Rgb(0xFFD166)};
  // Clamped at both ends, so -1 gives the copper look and 5 the gold one instead of reading
  // outside the array.
  return kLooks[leagueIndex < 0 ? 0 : leagueIndex > 2 ? 2 : leagueIndex];
}

// Turns the one-based league, 1 to 3, into an array index, 0 to 2. Values outside fall to the
// nearest end: 0 gives 0 and 7 gives 2.
int TournamentPanel::LeagueIndex(int leagueInt) { return leagueInt <= 1 ? 0 : leagueInt >= 3 ? 2 : 1; }

// Pages lie on top of one another at the card's centre and start hidden. Whoever shows one has to
// hide the one it replaces.
Node* TournamentPanel::Page(const std::string& name, Node* card) {
  Node& page = w.Group(name, card, {0, 0}, kCardSize);
  page.shown = false;
  return &page;
}

// A confirmation or pop-up over the page under it: an opaque card that takes the pointer.
static Node& PopUpCard(Widgets& w, const std::string& name, Node* card) {
  // With the card at 1000 by 1640 this is 960 by 1400. The centre then sits at -110 - 700 = -810
  // from the card's top edge, which leaves 110 free above the pop-up and 130 below it.
  constexpr Vec2 size{kCardSize.x - 40, kCardSize.y - 240};
  Node& o = w.Panel(name, card, {0, -110 - size.y / 2}, size, style::kPanel, 40, style::kPanelBottom, {0, 0.5f});
  o.outlineColor = style::kPanelEdge;
  o.outlineWidth = 3;
  o.shown = false;
  return o;
}

// Builds an empty, hidden row and stores its text nodes in the entry. ShowBand or
// AllPrizesSwitchTo later writes the figures and shows it, so a row without a prize stays out of
// sight.
Node* TournamentPanel::BuildPrizeRow(PrizeListingEntry& row, const std::string& name, Node* parent, Vec2 at) {
  Node& r = w.Panel(name, parent, at, {860, 76}, style::kRow, 24, {0, 0, 0, 0}, {0, 0.5f});
  r.outlineColor = style::kRowEdge;
  r.outlineWidth = 3;
  r.raycast = false;
  r.shown = false;
  row.root = &r;
  row.rankText = &w.Label(name + "Rank", &r, {-230, 0}, {380, 56}, "", 32, style::kText, TextAlign::Left,
                          FontStyle::Bold);
  w.Image(name + "GemIcon", &r, {110, 0}, {44, 44}, "gem", Rgb(0xFFFFFF)).raycast = false;
  row.gemText = &w.Label(name + "Gems", &r, {200, 0}, {120, 56}, "", 32, style::kGem, TextAlign::Left,
                         FontStyle::Bold);
  w.Icon(name + "BadgeIcon", &r, {290, 0}, style::icon::kStar, 40, style::kStar);
  row.badgeText = &w.Label(name + "Badges", &r, {370, 0}, {100, 56}, "", 32, style::kStar, TextAlign::Left,
                           FontStyle::Bold);
  return &r;
}

// Makes only the frame and the scrolling view inside it; the rows come from FillRankList once the
// number of entries is known. The list must have been through here first, because FillRankList
// returns at once when the container is null.
Node* TournamentPanel::BuildRankList(RankList& list, const std::string& name, Node* parent, Vec2 at, Vec2 size) {
  Node& frame = w.Panel(name + "Frame", parent, at, size, Rgb(0x12163A), 24, {0, 0, 0, 0}, {0, 0.5f});
  frame.raycast = false;
  Node& view = game.scene.Create(name, &frame, NodeKind::ScrollView);
  // The view is inset by 10 on each side of the frame. A list 600 high thus has 580 for rows,
  // which is nine full rows of 64.
  view.size = {size.x - 20, size.y - 20};
  // Rows are placed down the whole content height, so without clipping those past the view would
  // be drawn over the rest of the page.
  view.clip = true;
  list.container = &view;
  return &view;
}

// Builds all pages and pop-ups once, hidden, and keeps pointers to the parts that change. Later
// methods only switch these nodes on and off and rewrite their texts, except that FillRankList
// adds rank rows when it needs more. Open, ShowTournamentFinished and Update rely on the nodes
// made here without testing most of them for null.
void TournamentPanel::Build() {
  Node& card = ui.BuildModal("tournamentPanel", kCardSize, ui.Term("ui.tournament.title"), [this] { CloseClicked(); });
  // The card's parent is the root, so IsOpen and Show act on the whole modal and not just on the
  // card.
  root = card.parent;

  trophyImageObject = &w.Icon("trophyImageObject", &card, {0, -190}, style::icon::kStar, 110, style::kCash,
                              {0, 0.5f});
  timeLeftText = &w.Label("timeLeftText", &card, {0, 80}, {900, 60}, "", 36, style::kText, TextAlign::Center,
                          FontStyle::Bold, {0, -0.5f});
  cheatTextObject = &w.Label("cheatTextObject", &card, {0, 30}, {900, 50}, ui.Term("ui.tournament.cheat"), 28,
                             style::kDanger, TextAlign::Center, FontStyle::Bold, {0, -0.5f});
  cheatTextObject->shown = false;

  // Start: the league, the first prize, the name, and whether the player may join.
  Node* start = tournamentStartPanel = Page("tournamentStartPanel", &card);
  // The copper colour is a placeholder; ShowLeague sets the player's league on the next Update.
  tournamentStartPanelLeagueImage = &w.Icon("tournamentStartPanelLeagueImage", start, {0, -310}, style::icon::kShield,
                                            100, LeagueColor(0), {0, 0.5f});
  tournamentStartPanelLeagueText = &w.Label("tournamentStartPanelLeagueText", start, {0, -400}, {860, 64}, "", 44,
                                            style::kText, TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  Node& first = w.Panel("firstPrizeRow", start, {0, -490}, {860, 80}, style::kRow, 26, {0, 0, 0, 0}, {0, 0.5f});
  first.outlineColor = style::kRowEdge;
  first.outlineWidth = 3;
  first.raycast = false;
  w.Label("firstPrizeLabel", &first, {-250, 0}, {340, 60}, ui.Term("ui.tournament.firstPrize"), 34, style::kMuted,
          TextAlign::Left);
  w.Icon("firstPrizeBadgeIcon", &first, {40, 0}, style::icon::kStar, 44, style::kStar);
  firstPrizeTournamentPointText = &w.Label("firstPrizeTournamentPointText", &first, {130, 0}, {130, 60}, "", 36,
                                           style::kStar, TextAlign::Left, FontStyle::Bold);
  w.Image("firstPrizeGemIcon", &first, {240, 0}, {48, 48}, "gem", Rgb(0xFFFFFF)).raycast = false;
  firstPrizeGemText = &w.Label("firstPrizeGemText", &first, {340, 0}, {140, 60}, "", 36, style::kGem,
                               TextAlign::Left, FontStyle::Bold);
  // Until the store sends its table, the first prize is the shipped band table's.
  const std::vector<TournamentPrizeEntry> shipped = TournamentManager::PrizeBands();
  // Open overwrites both figures once tournamentPrizes has entries. An empty table leaves the
  // labels blank.
  if (!shipped.empty()) {
    firstPrizeTournamentPointText->text = game.converter.GetNumberIntoString(shipped[0].badges, false);
    firstPrizeGemText->text = game.converter.GetNumberIntoString(shipped[0].gems, false);
  }
  startTournamentPanelUserNameText = &w.Label("startTournamentPanelUserNameText", start, {0, -590}, {860, 56}, "",
                                              34, style::kText, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  top25PlayersObject = &w.Label("top25PlayersObject", start, {0, -660}, {860, 50}, ui.Term("ui.tournament.top25"), 30,
                                style::kCheck, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  bottom25PlayersObject = &w.Label("bottom25PlayersObject", start, {0, -715}, {860, 50},
                                   ui.Term("ui.tournament.bottom25"), 30, style::kDanger, TextAlign::Center,
                                   FontStyle::Regular, {0, 0.5f});
  joinTournamentErrorText = &w.Label("joinTournamentErrorText", start, {0, -810}, {880, 110}, "", 32, style::kDanger,
                                     TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  joinFailedTextObject = &w.Label("joinFailedText", start, {0, -910}, {880, 80}, "", 32, style::kDanger,
                                  TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  unreachableTextObject = &w.Label("tournamentUnreachableText", start, {0, -980}, {880, 50},
                                   ui.Term("ui.tournament.unreachable"), 30, style::kUnlock, TextAlign::Center,
                                   FontStyle::Regular, {0, 0.5f});
  // This does not join yet. The path is the reward page, then its go-ahead button, then the
  // confirmation, and only PrestigeForTournamentConfirmed calls joinTournament.
  joinButton = &w.TextButton("tournamentJoinButton", start, {0, -1120}, {600, 140}, style::kBuy, style::kBuyBottom,
                             ui.Term("ui.tournament.join"), 46, [this] { PrestigeRewardPanelOpen(); }, {0, 0.5f});
  w.TextButton("tournamentStartAllPrizesButton", start, {0, -1280}, {420, 110}, style::kSpeed, style::kSpeedBottom,
               ui.Term("ui.tournament.allPrizes"), 38, [this] { ViewAllPrizes(); }, {0, 0.5f});

  // Progress: the league, the live ranks, the prize now and next, the note and retiring.
  Node* progress = tournamentProgressPanel = Page("tournamentProgressPanel", &card);
  leagueProgressImage = &w.Icon("leagueProgressImage", progress, {-300, -165}, style::icon::kShield, 64,
                                LeagueColor(0), {0, 0.5f});
  leagueProgressText = &w.Label("leagueProgressText", progress, {20, -165}, {520, 60}, "", 40, style::kText,
                                TextAlign::Left, FontStyle::Bold, {0, 0.5f});
  tournamentProgressDescriptionText = &w.Label("tournamentProgressDescriptionText", progress, {0, -265}, {900, 120},
                                               "", 28, style::kText, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  BuildRankList(tournamentLeaderboardContainer, "tournamentLeaderboardContainer", progress, {0, -650}, {900, 600});
  // Lies inside the area of the rank list, which spans -350 to -950 here, and is shown by Update
  // while a join is under way.
  joiningTextObject = &w.Label("tournamentJoiningText", progress, {0, -480}, {860, 70}, ui.Term("ui.tournament.joining"),
                               44, style::kMuted, TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  joiningTextObject->shown = false;
  progressUnreachableTextObject = &w.Label("tournamentProgressUnreachableText", progress, {0, -335}, {880, 40},
                                           ui.Term("ui.tournament.unreachable"), 26, style::kUnlock,
                                           TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  progressUnreachableTextObject->shown = false;
  w.Label("currentPrizeLabel", progress, {-330, -966}, {240, 40}, ui.Term("ui.tournament.currentPrize"), 26,
          style::kMuted, TextAlign::Left, FontStyle::Regular, {0, 0.5f});
  BuildPrizeRow(currentPrize, "currentPrize", progress, {0, -1030});
  w.Label("nextPrizeLabel", progress, {-330, -1076}, {240, 40}, ui.Term("ui.tournament.nextPrize"), 26, style::kMuted,
          TextAlign::Left, FontStyle::Regular, {0, 0.5f});
  BuildPrizeRow(nextPrize, "nextPrize", progress, {0, -1140});
  tournamentProgressNoteText = &w.Label("tournamentProgressNoteText", progress, {0, -1235}, {900, 90}, "", 26,
                                        style::kText, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  // Kept in a member because SetProgressDescription and RetireConfirmed dim it once the player has
  // retired.
  retireButton = &w.TextButton("retireButton", progress, {-230, -1370}, {400, 110}, style::kDanger, Rgb(0xB8294D),
                               ui.Term("ui.tournament.retire"), 38, [this] { RetireClicked(); }, {0, 0.5f});
  w.TextButton("tournamentProgressAllPrizesButton", progress, {230, -1370}, {400, 110}, style::kSpeed,
               style::kSpeedBottom, ui.Term("ui.tournament.allPrizes"), 38, [this] { ViewAllPrizes(); }, {0, 0.5f});

  // Result: the rank reached, its prize and the group's final order.
  Node* result = tournamentFinishedPanel = Page("tournamentFinishedPanel", &card);
  tournamentFinishedTitleText = &w.Label("tournamentFinishedTitleText", result, {0, -170}, {900, 70}, "", 46,
                                         style::kCash, TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  tournamentFisnihedDescriptionText = &w.Label("tournamentFisnihedDescriptionText", result, {0, -250}, {900, 60}, "",
                                               32, style::kText, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  BuildPrizeRow(rewardedPrize, "rewardedPrize", result, {0, -330});
  tournamentRewardErrorText = &w.Label("tournamentRewardErrorText", result, {0, -420}, {900, 90}, "", 26,
                                       style::kDanger, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  BuildRankList(tournamentResultLeaderboardContainer, "tournamentResultLeaderboardContainer", result, {0, -800},
                {900, 640});
  // Shares CloseClicked with the window's own close button. With the result page up, that handler
  // takes the collecting branch, so both buttons pay the prize.
  w.TextButton("tournamentCollectButton", result, {0, -1230}, {520, 130}, style::kBuy, style::kBuyBottom,
               ui.Term("ui.ok"), 44, [this] { CloseClicked(); }, {0, 0.5f});

  // All prizes: a tab a league, each with every band.
  Node* all = tournamentAllPrizesPanel = Page("tournamentAllPrizesPanel", &card);
  const char* tabTerms[3] = {"ui.tournament.copper", "ui.tournament.silver", "ui.tournament.gold"};
  for (int l = 0; l < 3; ++l) {
    const std::string id = std::to_string(l);
    // The tabs sit at x = -300, 0 and 300 and are 280 wide, which leaves 20 between them. The
    // lambda copies l, since it runs long after the loop has ended, and passes l + 1 because
    // AllPrizesSwitchTo counts leagues from 1.
    allPrizesLeagueButtonImages[l] =
        &w.TextButton("allPrizesLeagueButton" + id, all, {-300.f + 300.f * l, -330}, {280, 90}, style::kSpeed,
                      style::kSpeedBottom, ui.Term(tabTerms[l]), 36, [this, l] { AllPrizesSwitchTo(l + 1); }, {0, 0.5f});
    Node* sub = allPrizesLeaguePanel[l] = &w.Group("allPrizesLeaguePanel" + id, all, {0, 0}, kCardSize);
    sub->shown = false;
    Node& head = w.Group("allPrizesHeader" + id, sub, {0, -420}, {860, 50}, {0, 0.5f});
    w.Label("allPrizesHeaderRanks" + id, &head, {-230, 0}, {380, 50}, ui.Term("ui.tournament.ranks"), 28,
            style::kMuted, TextAlign::Left);
    w.Icon("allPrizesHeaderLeague" + id, &head, {0, 0}, style::icon::kShield, 44, LeagueColor(l));
    // Rows for the full number of bands are made for each league up front, and AllPrizesSwitchTo
    // hides those it has no band for. They are 84 apart and 76 high: -480, -564, -648 and so on.
    for (int b = 0; b < kPrizeBands; ++b) {
      PrizeListingEntry row;
      BuildPrizeRow(row, "allPrizes" + id + "Band" + std::to_string(b), sub, {0, -480.f - 84.f * b});
      // The entry holds only pointers to nodes, so the copy stored here refers to the same row
      // that was just built.
      allPrizesRows_[l][b] = row;
    }
  }

  // Joining is a prestige: what it is worth, once or twice.
  Node& reward = PopUpCard(w, "prestigeRewardPanel", &card);
  prestigeRewardPanel = &reward;
  // This is 700, so rh - 90 = 610 puts a child's centre 90 below the top edge. The three pop-ups
  // built after this one reuse the value, which holds because PopUpCard gives them all the same
  // height.
  const float rh = reward.size.y / 2;  // children measured from the top of the pop-up
  w.Label("prestigeRewardPanelIntro", &reward, {0, rh - 90}, {860, 90}, ui.Term("ui.tournament.prestigeRewardIntro"),
          34, style::kMuted, TextAlign::Center);
  prestigeRewardPanelWorldValueText = &w.Label("prestigeRewardPanelWorldValueText", &reward, {0, rh - 190}, {860, 80},
                                               "", 56, style::kCash, TextAlign::Center, FontStyle::Bold);
  // Describes one line of the sum. The value field is the address of a member pointer, which lets
  // the loop below store each label it makes in the right member.
  struct Line {
    const char* name;
    const char* term;
    Color color;
    Node** value;
  } lines[] = {{"prestigeRewardPanelBase", "ui.currentBonus", style::kText, &prestigeRewardPanelBaseRewardText},
               {"prestigeRewardPanelBonus", "ui.prestigeReward", style::kCheck, &prestigeRewardPanelBonusText},
               {"prestigeRewardPanelTotal", "ui.newBonus", style::kPrestige, &prestigeRewardPanelTotalRewardText}};
  // The rows land at 400, 308 and 216; being 80 high with a step of 92, they keep a gap of 12.
  float y = rh - 300;
  for (const Line& l : lines) {
    Node& row = w.Panel(std::string(l.name) + "Row", &reward, {0, y}, {860, 80}, style::kRow, 26);
    row.raycast = false;
    w.Label(std::string(l.name) + "Label", &row, {-190, 0}, {460, 60}, ui.Term(l.term), 34, style::kMuted,
            TextAlign::Left);
    *l.value = &w.Label(std::string(l.name) + "Text", &row, {210, 0}, {400, 64}, "", 42, l.color, TextAlign::Right,
                        FontStyle::Bold);
    y -= 92;
  }
  // PrestigeRewardUpdate dims this while the player has fewer gems than the double prestige costs.
  prestigeRewardPanelDoublePrestigeButton =
      &w.TextButton("prestigeRewardPanelDoublePrestigeButton", &reward, {0, rh - 650}, {560, 120}, style::kSpeed,
                    style::kSpeedBottom, ui.Term("ui.tournament.doublePrestige"), 38,
                    [this] { DoublePrestigePanelOpen(); });
  // Only opens the confirmation over this page; nothing is joined or reset by this click alone.
  w.TextButton("prestigeRewardPanelGoAhead", &reward, {0, rh - 810}, {560, 130}, style::kBuy, style::kBuyBottom,
               ui.Term("ui.tournament.goAhead"), 44, [this] { StartTournament(); });

  Node& twice = PopUpCard(w, "doublePrestigePanel", &card);
  doublePrestigePanel = &twice;
  w.Label("doublePrestigePanelIntro", &twice, {0, rh - 110}, {860, 80}, ui.Term("ui.tournament.doublePrestigeIntro"),
          34, style::kMuted, TextAlign::Center);
  Node& price = w.Panel("doublePrestigePanelPrice", &twice, {0, rh - 210}, {260, 80}, Rgb(0x12163A), 40);
  price.raycast = false;
  w.Image("doublePrestigePanelPriceGem", &price, {-60, 0}, {56, 56}, "gem", Rgb(0xFFFFFF)).raycast = false;
  // Written once from the constant that the gem checks also use, so the price shown and the price
  // tested can't differ.
  w.Label("doublePrestigePanelPriceText", &price, {30, 0}, {140, 60},
          game.converter.GetNumberIntoString(kDoublePrestigeGems, false), 42, style::kGem, TextAlign::Left,
          FontStyle::Bold);
  doublePrestigeRewardText = &w.Label("doublePrestigeRewardText", &twice, {0, rh - 330}, {860, 90}, "", 50,
                                      style::kCheck, TextAlign::Center, FontStyle::Bold);
  // Goes straight on to the join without prestigeConfirmPanel, as this page is itself the
  // confirmation for the double variant.
  w.TextButton("doublePrestigePanelConfirm", &twice, {0, rh - 500}, {560, 130}, style::kSpeed, style::kSpeedBottom,
               ui.Term("ui.tournament.confirm"), 44, [this] { DoublePrestige(); });

  Node& sure = PopUpCard(w, "prestigeConfirmPanel", &card);
  prestigeConfirmPanel = &sure;
  w.Label("prestigeConfirmPanelText", &sure, {0, rh - 200}, {860, 200}, ui.Term("ui.tournament.confirmText"), 38,
          style::kText, TextAlign::Center);
  w.TextButton("prestigeConfirmPanelCancel", &sure, {-220, rh - 450}, {380, 130}, kCancel, kCancelBottom,
               ui.Term("ui.cancel"), 40, [this] { PrestigeForTournamentCancelled(); });
  w.TextButton("prestigeConfirmPanelConfirm", &sure, {220, rh - 450}, {380, 130}, style::kBuy, style::kBuyBottom,
               ui.Term("ui.tournament.confirm"), 40, [this] { PrestigeForTournamentConfirmed(); });

  Node& quit = PopUpCard(w, "retireConfirmPanel", &card);
  retireConfirmPanel = &quit;
  w.Label("retireConfirmPanelText", &quit, {0, rh - 200}, {860, 200}, ui.Term("ui.tournament.retireText"), 38,
          style::kText, TextAlign::Center);
  w.TextButton("retireConfirmPanelCancel", &quit, {-220, rh - 450}, {380, 130}, kCancel, kCancelBottom,
               ui.Term("ui.cancel"), 40, [this] { RetireCancelled(); });
  w.TextButton("retireConfirmPanelConfirm", &quit, {220, rh - 450}, {380, 130}, style::kDanger, Rgb(0xB8294D),
               ui.Term("ui.tournament.retireConfirm"), 40, [this] { RetireConfirmed(); });

  // The HUD button's dot: a prize waits.
  if (Node* icon = ui.hud.topIconTournament) {
    Node& dot = w.Panel("tournamentButtonDot", icon, {30, 30}, {26, 26}, style::kDanger, 13);
    dot.raycast = false;
    dot.shown = false;
    tournamentButtonDot = &dot;
  }
}

// Wires the HUD icon to this window and then sets its first look. Uninitialised state blocks only
// Open; the tooltip is asked for on both paths.
void TournamentPanel::Attach() {
  if (Node* icon = ui.hud.topIconTournament) {
    icon->onClick = [this, icon] {
      // Until the store has answered the window would have nothing true to show; the tooltip says why.
      if (game.tournamentManager.isInitiazlied) Open();
      ui.tooltips.ExplainIcon(icon);  // like every top-bar icon, it says what it is
    };
  }
  ButtonUpdate();
}

// Brings the icon in line with three separate states: whether it is visible, whether the
// tournament data is ready, and whether a prize waits. It doesn't depend on the window being open.
void TournamentPanel::ButtonUpdate() {
  const TournamentManager& tm = game.tournamentManager;
  Node* icon = ui.hud.topIconTournament;
  if (!icon) return;
  icon->Show(tm.tournamentButtonShowBool);
  icon->alpha = tm.isInitiazlied ? 1.f : 0.45f;  // still clickable: its tooltip tells when it opens
  if (tournamentButtonDot) tournamentButtonDot->Show(tm.prizeAvailableNotClaimed);
}

// The root is null until Build has run, so before that the window counts as closed and guarded
// methods such as Update return early.
bool TournamentPanel::IsOpen() const { return root && root->shown; }

// Both tests are needed: Close hides the root but leaves the result page's own flag as it was.
bool TournamentPanel::ResultShown() const { return IsOpen() && Shown(tournamentFinishedPanel); }

// Stops the running routine before starting its successor. The loops here end only when they wake
// and find the window or page hidden, so closing and reopening within one wait would otherwise
// leave two copies running side by side.
void TournamentPanel::RestartRoutine(RoutineHandle& h, Routine r, const char* name) {
  game.routines.Stop(h);
  h = game.routines.Start(std::move(r), name);
}

// The colour goes by a zero-based index and the name by a one-based number, so each is clamped in
// its own way. A leagueInt of 0 gives the copper colour and the name of league 1.
void TournamentPanel::ShowLeague(Node* image, Node* text) {
  const int league = game.tournamentManager.leagueInt;
  image->color = LeagueColor(LeagueIndex(league));
  text->text = TournamentManager::LeagueName(league < 1 ? 1 : league > 3 ? 3 : league);
}

void TournamentPanel::Open() {
  TournamentManager& tm = game.tournamentManager;
  // Called before the tournament flags are read below, so whatever it changes already counts when
  // the page is picked.
  tm.TournamentButtonFunctionOneTime();
  // Other windows are closed only when this one is about to appear; a call on an open window just
  // resets its pages.
  if (!IsOpen()) ui.CloseAll();
  // A join still under way counts as playing, so the player sees the progress page with its
  // joining text and not the start page.
  const bool playing = tm.tournamentPlay || tm.joinInProgress;
  tournamentStartPanel->Show(!playing);
  tournamentProgressPanel->Show(playing);
  // These keep their flags across a Close, so without this the window could come back on an old
  // pop-up or result.
  for (Node* n : {prestigeConfirmPanel, tournamentAllPrizesPanel, retireConfirmPanel, tournamentFinishedPanel,
                  doublePrestigePanel, prestigeRewardPanel})
    n->Show(false);
  previousPanel = nullptr;
  Show(true);
  // Comes after Show because the loop tests IsOpen before its first tick and would end at once on
  // a hidden window.
  RestartRoutine(clockRoutine, ClockFunction(), "TournamentPanelClock");
  game.sounds.Sound0();
  // An empty table keeps the figures that Build took from the shipped bands.
  if (!tm.tournamentPrizes.empty()) {
    firstPrizeTournamentPointText->text = game.converter.GetNumberIntoString(tm.tournamentPrizes[0].badges, false);
    firstPrizeGemText->text = game.converter.GetNumberIntoString(tm.tournamentPrizes[0].gems, false);
  }
  // The flag is set before the name screen is shown, so it is offered once and later openings skip
  // it. A player already in a tournament is not asked.
  if (!tm.tournamentPlay && !tm.nameChangedFirstTimeBool) {
    tm.nameChangedFirstTimeBool = true;
    game.view.Show(Screen::NameChange);
  }
  // The lowest league hides the bottom line and the highest hides the top one. A leagueInt of 2
  // gives index 1, and both stay.
  const int league = LeagueIndex(tm.leagueInt);
  bottom25PlayersObject->Show(league != 0);
  top25PlayersObject->Show(league != 2);
  // Has to follow Show, since Update does nothing while the window is hidden.
  Update();
  RestartRoutine(infoRoutine, TournamentGetInfoFunction(), "TournamentGetInfoFunction");
}

// Leaves early when already closed, so the sound isn't played for nothing. The routines are not
// stopped here; they notice at their next wake that the window is shut and end.
void TournamentPanel::Close() {
  if (!IsOpen()) return;
  game.sounds.Sound0();
  Show(false);
}

void TournamentPanel::CloseFromCloseAll() {
  if (ResultShown()) CollectAndClose();  // the prize shown must stay collectable, so a back key pays it too
  else Close();
}

void TournamentPanel::CollectAndClose() {
  // Hidden before CloseAll runs, so that a call back into CloseFromCloseAll finds ResultShown
  // false and takes the plain Close path. Otherwise the same prize would be collected a second
  // time.
  tournamentFinishedPanel->Show(false);
  ++prizeCollections;
  game.tournamentManager.CollectTournamentPrize(true);
  ui.CloseAll();
  if (IsOpen()) Close();  // something above it took the close-all
}

// Steps back one level per click: from the prize list to the page it came from, from the double
// prestige to the reward page, from the reward page to the start page. Only when none of these is
// up does the whole window close, with the prize collected first if the result is showing.
void TournamentPanel::CloseClicked() {
  if (!IsOpen()) return;
  if (Shown(tournamentAllPrizesPanel)) {
    tournamentAllPrizesPanel->Show(false);
    // ViewAllPrizes recorded this page when it hid it.
    if (previousPanel) previousPanel->Show(true);
  } else if (Shown(prestigeRewardPanel)) {
    prestigeRewardPanel->Show(false);
    // The confirmation lies over the reward page, so it has to go with it or it would be left over
    // the start page.
    prestigeConfirmPanel->Show(false);
    tournamentStartPanel->Show(true);
  } else if (Shown(doublePrestigePanel)) {
    doublePrestigePanel->Show(false);
    prestigeConfirmPanel->Show(false);
    prestigeRewardPanel->Show(true);
    // The refresh loop ends once it finds the reward page hidden, so coming back needs a new one.
    RestartRoutine(prestigeRewardRoutine, PrestigeRewardFunction(), "PrestigeRewardFunction");
  } else {
    if (ResultShown()) {
      CollectAndClose();
    } else {
      ui.CloseAll();
      if (IsOpen()) Close();
    }
    ClockUpdate();
    // Returns here because closing already plays the sound; falling through would play it twice.
    return;
  }
  game.sounds.Sound0();
  ClockUpdate();
}

// The clock's texts: time left in the tournament, to join, or until the next one begins.
void TournamentPanel::ClockUpdate() {
  // The label doesn't exist before Build, and this method, unlike Update, has no IsOpen test to
  // stop it.
  if (!timeLeftText) return;
  TournamentManager& tm = game.tournamentManager;
  // Runs ahead of the reads below, so any change it makes to the state shows in this same tick.
  tm.TournamentStartTimer();
  const bool day = tm.isTournamentDay();
  // An entered player sees the time left whether or not it is still a tournament day. One who
  // hasn't entered sees the time left to join on such a day, and otherwise the countdown to the
  // next. With no positive countdown the text stays as it was.
  if (day && tm.tournamentPlay) {
    timeLeftText->text = ui.Term("ui.tournament.timeLeft") + tm.getTimeLeft();
  } else if (day) {
    timeLeftText->text = ui.Term("ui.tournament.timeLeftToJoin") + tm.getTimeLeft();
  } else if (tm.tournamentPlay) {
    timeLeftText->text = ui.Term("ui.tournament.timeLeft") + tm.getTimeLeft();
  } else if (tm.nextTournamentStartTimespan.ticks > 0) {
    const TimeSpan t = tm.nextTournamentStartTimespan;
    char hms[16];
    // The days are put in front separately, so 2 days, 5 hours, 7 minutes and 9 seconds read
    // "2:05:07:09".
    std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", t.Hours(), t.Minutes(), t.Seconds());
    timeLeftText->text = ui.Term("ui.tournament.nextBegins") + std::to_string(t.Days()) + ":" + hms;
  }
  timeLeftText->Show(!Shown(tournamentFinishedPanel));
  // The progress page has its league line in the same place near the top, and the result page its
  // title, so the trophy would overlap either.
  trophyImageObject->Show(!Shown(tournamentProgressPanel) && !Shown(tournamentFinishedPanel));
}

// Refreshes once a second and ends by itself after the window closes. CloseClicked and Update also
// call ClockUpdate directly, so a page change doesn't wait for the next tick.
Routine TournamentPanel::ClockFunction() {
  while (IsOpen()) {
    ClockUpdate();
    co_await Wait(1);
  }
}

// The argument only chooses between two wordings for a retired player; for one still taking part
// it makes no difference. The retire button follows the same flag, so it is dimmed on any pass
// after retiring.
void TournamentPanel::SetProgressDescription(bool atTheEnd) {
  const bool retired = game.tournamentManager.retiredBool;
  if (retired) {
    tournamentProgressDescriptionText->text =
        ui.Term(atTheEnd ? "ui.tournament.retiredAtEnd" : "ui.tournament.retired");
    tournamentProgressDescriptionText->color = style::kDanger;
  } else {
    tournamentProgressDescriptionText->text = ui.Term("ui.tournament.participating");
    tournamentProgressDescriptionText->color = style::kWhite;
  }
  Dim(retireButton, !retired);
}

// Keeps the ranks, the prize rows and the description current while the window is open. Open
// starts it anew through RestartRoutine.
Routine TournamentPanel::TournamentGetInfoFunction() {
  TournamentManager& tm = game.tournamentManager;
  SetProgressDescription(false);
  co_await Wait(2);
  while (IsOpen()) {
    // Keeps polling instead of ending, because the player may join while this same window stays
    // open.
    if (!tm.tournamentPlay) {
      co_await Wait(20);
      continue;
    }
    // Skips the request when the ranks were updated a short while ago. If the last update was 8
    // seconds old, this pass uses the held ranks and the next, 20 seconds on, asks again.
    if ((game.Now() - tm.tournamentLastUpdatedDate).TotalSeconds() > 20) {
      co_await tm.PostAndReadRanks();
      // The window may have been closed during the request, in which case there is nothing left to
      // refresh.
      if (!IsOpen()) co_return;
      UpdateLeaderboards();
    }
    ShowPrizeRows();
    SetProgressDescription(true);
    co_await Wait(20);
  }
}

void TournamentPanel::ShowBand(PrizeListingEntry& row, int band) {
  const auto& prizes = game.tournamentManager.tournamentPrizes;
  // Callers pass -1 for no prize. The upper test also covers an empty table and an index past its
  // end, and in all these cases the row is hidden so that old figures don't linger.
  if (band < 0 || band >= static_cast<int>(prizes.size())) {
    row.root->Show(false);
    return;
  }
  const TournamentPrizeEntry& p = prizes[band];
  const Converter& c = game.converter;
  std::string ranks = ui.Term("ui.tournament.rank") + c.GetNumberIntoString(p.startRank, false);
  // A band of a single rank shows one number; a band from 4 to 10 adds " - 10".
  if (p.endRank != p.startRank) ranks += " - " + c.GetNumberIntoString(p.endRank, false);
  row.rankText->text = ranks;
  row.gemText->text = c.GetNumberIntoString(p.gems, false);
  row.badgeText->text = c.GetNumberIntoString(p.badges, false);
  row.root->Show(true);
}

void TournamentPanel::ShowPrizeRows() {
  TournamentManager& tm = game.tournamentManager;
  // Without a prize table or a rank there is no band to look up, and -1 hides both rows.
  const int b = tm.tournamentPrizes.empty() || tm.myRank < 0 ? -1 : tm.getCurrentPrizeIndex(tm.myRank);
  ShowBand(currentPrize, b);
  // Bands run from the best down, with index 0 the first prize, so the next prize is one index
  // lower. Band 3 shows band 2 as next; band 0 has nothing above it, and the next row is hidden.
  ShowBand(nextPrize, b > 0 ? b - 1 : -1);
}

// Fills a list from its entries, making rows only when there are more entries than ever before.
// Rows are kept and reused: after 50 entries, a list of 30 hides rows 30 to 49. With progress set
// it also renews the prize rows and the note, which exist only on the progress page.
void TournamentPanel::FillRankList(RankList& list, const std::vector<TournamentLeaderboardEntry>& entries,
                                   bool progress) {
  if (!list.container) return;
  const std::string me = game.tournamentManager.getPlayerName();
  const int n = static_cast<int>(entries.size());
  while (static_cast<int>(list.rows.size()) < n) {
    const int i = static_cast<int>(list.rows.size());
    const std::string id = list.container->name + "Row" + std::to_string(i);
    // Rows are measured from the view's top edge to their centre, so the first lies at -32 and the
    // second at -96. The position depends only on the index, which is why a reused row needn't be
    // moved.
    LeaderboardListing row;
    Node& r = w.Panel(id, list.container, {0, -(kRankRowHeight * i + kRankRowHeight / 2)},
                      {list.container->size.x - 10, kRankRowHeight - 6}, i % 2 ? style::kRow : Rgb(0x222648), 16,
                      {0, 0, 0, 0}, {0, 0.5f});
    r.raycast = false;
    row.root = &r;
    row.positionText = &w.Label(id + "Position", &r, {-380, 0}, {100, 50}, "", 30, style::kMuted, TextAlign::Left,
                                FontStyle::Bold);
    row.nameText = &w.Label(id + "Name", &r, {-100, 0}, {440, 50}, "", 30, style::kText, TextAlign::Left);
    row.levelText = &w.Label(id + "Level", &r, {270, 0}, {300, 50}, "", 30, style::kCash, TextAlign::Right,
                             FontStyle::Bold);
    list.rows.push_back(row);
  }
  for (int i = 0; i < static_cast<int>(list.rows.size()); ++i) {
    LeaderboardListing& row = list.rows[i];
    row.root->Show(i < n);
    // A spare row has no entry behind it, so reading entries[i] here would run past the end.
    if (i >= n) continue;
    const TournamentLeaderboardEntry& e = entries[i];
    row.positionText->text = game.converter.GetNumberIntoString(e.position, false);
    row.nameText->text = e.playerName;
    // The player's own row is found by comparing names. The colour is set on both outcomes because
    // the row may have held somebody else last time.
    row.nameText->color = e.playerName == me ? kNameGreen : style::kWhite;
    row.levelText->text = ui.Money(e.level);
  }
  list.shownRows = n;
  list.container->contentHeight = kRankRowHeight * n;
  // A list that got much shorter could leave the view scrolled past its content. Going from 100
  // rows to 20 cuts the height from 6400 to 1280, so an offset of 3000 returns to the top.
  if (list.container->scrollOffset > list.container->contentHeight) list.container->scrollOffset = 0;
  if (progress) {
    ShowPrizeRows();
    const std::string& email = game.platform.settings.supportEmail;
    if (game.worldTimeAPI.deviceTimeWrong) {
      tournamentProgressNoteString = ui.Term("ui.tournament.clockWarning") + email;
      tournamentProgressNoteText->color = style::kDanger;
    } else {
      tournamentProgressNoteString = ui.Term("ui.tournament.note") + email + ui.Term("ui.tournament.noteEnd");
      tournamentProgressNoteText->color = style::kWhite;
    }
    tournamentProgressNoteText->text = tournamentProgressNoteString;
  }
  game.tournamentManager.EndTimeGuard();  // a stored end more than two days ahead is given up
  const int league = game.tournamentManager.leagueInt;
  // Here a league outside 1 to 3 leaves the image and name as they are, instead of being clamped
  // by ShowLeague.
  if (league >= 1 && league <= 3) ShowLeague(leagueProgressImage, leagueProgressText);
}

// The two lists come from separate ranks in the manager, the running ones and the final ones. Both
// are filled even when their page is hidden, so a page has current rows as soon as it appears.
void TournamentPanel::UpdateLeaderboards() {
  const TournamentManager& tm = game.tournamentManager;
  FillRankList(tournamentLeaderboardContainer, tm.progressRanks, true);
  FillRankList(tournamentResultLeaderboardContainer, tm.resultRanks, false);
}

// What the rules changed: the page the state calls for, the join's outcome, the lists and the texts.
void TournamentPanel::Update() {
  // Can be called after any state change: it derives the view from the manager's state, and a
  // closed window is skipped because Open calls it again.
  if (!IsOpen()) return;
  TournamentManager& tm = game.tournamentManager;
  // True only when the start or progress page itself is in front. While the player reads the
  // prizes, the result or a prestige page, a state change must not swap the page beneath them.
  const bool onPage = !Shown(tournamentAllPrizesPanel) && !Shown(prestigeRewardPanel) &&
                      !Shown(doublePrestigePanel) && !Shown(tournamentFinishedPanel);
  const bool playing = tm.tournamentPlay || tm.joinInProgress;
  if (onPage && Shown(tournamentProgressPanel) && !playing) {
    // The join failed (or the entry ended): back to the start page, which says why.
    tournamentProgressPanel->Show(false);
    // The retire question lies over the progress page and makes no sense once the entry has ended.
    retireConfirmPanel->Show(false);
    tournamentStartPanel->Show(true);
  } else if (onPage && Shown(tournamentStartPanel) && playing && !Shown(prestigeConfirmPanel)) {
    tournamentStartPanel->Show(false);
    tournamentProgressPanel->Show(true);
  }
  ShowLeague(tournamentStartPanelLeagueImage, tournamentStartPanelLeagueText);
  joinTournamentErrorText->Show(!tm.joinAvailability);
  if (!tm.joinAvailability) joinTournamentErrorText->text = tm.joinTournamentErrorString;
  joinFailedTextObject->Show(!tm.joinFailedText.empty());
  joinFailedTextObject->text = tm.joinFailedText;
  unreachableTextObject->Show(tm.storeUnreachable);
  progressUnreachableTextObject->Show(tm.storeUnreachable);
  // The button is also dimmed during a join, so a second one can't be started from it.
  Dim(joinButton, tm.joinAvailability && !tm.joinInProgress);
  startTournamentPanelUserNameText->text = ui.Term("ui.tournament.userName") + tm.getPlayerName();
  cheatTextObject->Show(game.playfabMisc.cheaterBool != 0);
  joiningTextObject->Show(tm.joinInProgress);
  tournamentRewardErrorText->Show(!tm.rewardErrorText.empty());
  tournamentRewardErrorText->text = tm.rewardErrorText;
  UpdateLeaderboards();
  // Redraws the tab the player last chose, not the one of their own league.
  if (Shown(tournamentAllPrizesPanel)) AllPrizesSwitchTo(allPrizesLeagueShown);
  if (Shown(prestigeRewardPanel)) PrestigeRewardUpdate();
  ClockUpdate();
}

void TournamentPanel::ViewAllPrizes() {
  if (!IsOpen()) return;
  // Recorded before the page is hidden, as the choice goes by which one is shown. CloseClicked
  // uses it to find the way back.
  previousPanel = Shown(tournamentStartPanel) ? tournamentStartPanel
                  : Shown(tournamentProgressPanel) ? tournamentProgressPanel
                                                   : nullptr;
  if (previousPanel) previousPanel->Show(false);
  // It lies over the progress page, so left alone it would stay over the prize list.
  retireConfirmPanel->Show(false);
  tournamentAllPrizesPanel->Show(true);
  const int league = game.tournamentManager.leagueInt;
  // Opens on the player's own league; an unset value such as 0 lands on the first tab.
  AllPrizesSwitchTo(league >= 3 ? 3 : league == 2 ? 2 : 1);
  ClockUpdate();
}

void TournamentPanel::AllPrizesSwitchToCopper() {
  game.sounds.Sound0();
  AllPrizesSwitchTo(1);
}
void TournamentPanel::AllPrizesSwitchToSilver() {
  game.sounds.Sound0();
  AllPrizesSwitchTo(2);
}
void TournamentPanel::AllPrizesSwitchToGold() {
  game.sounds.Sound0();
  AllPrizesSwitchTo(3);
}

// Takes the static bands by league, because the tabs also show leagues the player isn't in, while
// tournamentPrizes holds a single table.
std::vector<TournamentPrizeEntry> TournamentPanel::LeagueBands(int league) {
  return TournamentManager::PrizeBands(league);
}

void TournamentPanel::AllPrizesSwitchTo(int league) {
  // LeagueIndex clamps the one-based argument, so 5 becomes index 2 and allPrizesLeagueShown is
  // stored as 3.
  const int shown = LeagueIndex(league);
  allPrizesLeagueShown = shown + 1;
  const Converter& c = game.converter;
  for (int l = 0; l < 3; ++l) {
    allPrizesLeaguePanel[l]->Show(l == shown);
    allPrizesLeagueButtonImages[l]->color = l == shown ? style::kBuy : style::kSpeed;
    allPrizesLeagueButtonImages[l]->color2 = l == shown ? style::kBuyBottom : style::kSpeedBottom;
  }
  const std::vector<TournamentPrizeEntry> bands = LeagueBands(shown + 1);
  for (int b = 0; b < kPrizeBands; ++b) {
    PrizeListingEntry& row = allPrizesRows_[shown][b];
    // The rows are a fixed set, so a league with fewer bands hides the rest. Bands beyond
    // kPrizeBands would have no row and are not listed.
    if (b >= static_cast<int>(bands.size())) {
      row.root->Show(false);
      continue;
    }
    const TournamentPrizeEntry& p = bands[b];
    // Bare numbers here, without the word for rank that ShowBand adds, because the header above
    // already names the column.
    std::string ranks = c.GetNumberIntoString(p.startRank, false);
    if (p.endRank != p.startRank) ranks += " - " + c.GetNumberIntoString(p.endRank, false);
    row.rankText->text = ranks;
    row.gemText->text = c.GetNumberIntoString(p.gems, false);
    row.badgeText->text = c.GetNumberIntoString(p.badges, false);
    row.root->Show(true);
  }
}

void TournamentPanel::PrestigeRewardPanelOpen() {
  // The state is checked again at the click, since a join can become unavailable after the button
  // was last drawn.
  if (!IsOpen() || !game.tournamentManager.joinAvailability) return;
  prestigeRewardPanel->Show(true);
  tournamentStartPanel->Show(false);
  // Started after the page is shown, because the loop ends as soon as it finds the page hidden.
  RestartRoutine(prestigeRewardRoutine, PrestigeRewardFunction(), "PrestigeRewardFunction");
  game.sounds.Sound0();
  ClockUpdate();
}

void TournamentPanel::PrestigeRewardUpdate() {
  Prestige& p = game.prestige;
  Dim(prestigeRewardPanelDoublePrestigeButton, game.main.gems >= kDoublePrestigeGems);
  // The world value is worked out first and the reward second, and the figures are read only after
  // both. The total is the plain sum: a bonus of 12 and a reward of 3 give 15.
  p.CalculateWorldValue();
  p.CalculatePrestigeReward();
  prestigeRewardPanelWorldValueText->text = "$ " + BonusFigure(game, p.valueEverything);
  prestigeRewardPanelBaseRewardText->text = "x" + BonusFigure(game, p.prestigeBonus);
  prestigeRewardPanelBonusText->text = "+" + BonusFigure(game, p.prestigeReward);
  prestigeRewardPanelTotalRewardText->text = "x" + BonusFigure(game, p.prestigeBonus + p.prestigeReward);
}

// Recalculates every three seconds so the offer follows the game while the player decides. It ends
// when the page is hidden, even with the window still open.
Routine TournamentPanel::PrestigeRewardFunction() {
  while (IsOpen() && Shown(prestigeRewardPanel)) {
    PrestigeRewardUpdate();
    co_await Wait(3);
  }
}

void TournamentPanel::DoublePrestigePanelOpen() {
  // The gems are tested again because the button's look can be up to three seconds old.
  if (!Shown(prestigeRewardPanel) || game.main.gems < kDoublePrestigeGems) return;
  doublePrestigePanel->Show(true);
  prestigeRewardPanel->Show(false);
  // This is the reward last worked out by PrestigeRewardUpdate; it isn't recalculated here and
  // stays fixed while this page is up.
  const double reward = game.prestige.prestigeReward;
  // The reward is doubled before rounding, so 2.4 shows 5 and not 4. The limit is tested on the
  // single reward: 999 still prints as 1998 in plain digits, while 1000 goes to the converter as
  // 2000.
  doublePrestigeRewardText->text =
      "+" + (reward < 1000 ? WholeNumber(2 * reward) : game.converter.GetNumberIntoString(2 * reward, false)) +
      ui.Term("ui.tournament.ballValue");
  game.sounds.Sound0();
}

void TournamentPanel::StartTournament() {
  if (!Shown(prestigeRewardPanel)) return;
  ClockUpdate();
  // The reward page stays shown underneath, so cancelling only has to hide this.
  prestigeConfirmPanel->Show(true);
  game.sounds.Sound0();
}

// The one place where the join is started, reached from the plain confirmation and from
// DoublePrestige.
void TournamentPanel::PrestigeForTournamentConfirmed() {
  if (!IsOpen()) return;
  doublePrestigePanel->Show(false);
  prestigeConfirmPanel->Show(false);
  prestigeRewardPanel->Show(false);
  tournamentStartPanel->Show(false);
  // The page is switched before the join is called. If the join is refused at once, the Update
  // below finds the progress page up with nobody playing and returns to the start page with the
  // reason.
  tournamentProgressPanel->Show(true);
  game.tournamentManager.joinTournament();
  Update();
}

void TournamentPanel::DoublePrestige() {
  if (!Shown(doublePrestigePanel)) return;
  // Set before the join, because joinTournament is called inside PrestigeForTournamentConfirmed
  // and the flag must already stand by then.
  game.tournamentManager.doublePrestigeBool = true;
  PrestigeForTournamentConfirmed();
}

void TournamentPanel::PrestigeForTournamentCancelled() {
  game.sounds.Sound0();
  prestigeConfirmPanel->Show(false);
}

void TournamentPanel::RetireClicked() {
  // A player who has retired can't do it again, even if the button hasn't been dimmed yet.
  if (!Shown(tournamentProgressPanel) || game.tournamentManager.retiredBool) return;
  game.sounds.Sound0();
  retireConfirmPanel->Show(true);
}

void TournamentPanel::RetireConfirmed() {
  if (!Shown(retireConfirmPanel)) return;
  game.sounds.Sound0();
  retireConfirmPanel->Show(false);
  game.tournamentManager.retire();
  // This wording stays until the info routine's next pass replaces it through
  // SetProgressDescription. The button is dimmed here directly so it doesn't wait for that pass.
  tournamentProgressDescriptionText->text = ui.Term("ui.tournament.retiredWhenRetired");
  tournamentProgressDescriptionText->color = style::kDanger;
  Dim(retireButton, false);
}

void TournamentPanel::RetireCancelled() {
  game.sounds.Sound0();
  retireConfirmPanel->Show(false);
}

// Puts up the result page and returns the index of the prize band reached, or -1 when there is
// none.
int TournamentPanel::ShowTournamentFinished() {
  TournamentManager& tm = game.tournamentManager;
  if (!IsOpen()) ui.CloseAll();
  // The trophy is listed too, so it is gone before the first clock tick would hide it.
  for (Node* n : {tournamentStartPanel, tournamentProgressPanel, prestigeConfirmPanel, tournamentAllPrizesPanel,
                  retireConfirmPanel, prestigeRewardPanel, doublePrestigePanel, trophyImageObject})
    n->Show(false);
  // Without a rank there is no result to show, so the window isn't opened; the method still
  // refreshes the hidden texts and returns -1.
  if (tm.myRank > 0) {
    Show(true);
    tournamentFinishedPanel->Show(true);
    const std::string rank = game.converter.GetNumberIntoString(tm.myRank, false);
    tournamentFinishedTitleText->text = ReplaceZero(ui.Term("ui.tournament.finishedTitle"), rank);
    tournamentFisnihedDescriptionText->text = ReplaceZero(ui.Term("ui.tournament.finishedDescription"), rank);
    // The window may have been closed until now, in which case no clock is running.
    RestartRoutine(clockRoutine, ClockFunction(), "TournamentPanelClock");
  }
  const int b = tm.myRank > 0 ? tm.getCurrentPrizeIndex(tm.myRank) : -1;
  // A rank past the last band earns nothing: no row rather than an older tournament's prize.
  ShowBand(rewardedPrize, b);
  tournamentRewardErrorText->Show(!tm.rewardErrorText.empty());
  tournamentRewardErrorText->text = tm.rewardErrorText;
  // Passing false leaves the progress page's prize rows and note alone.
  FillRankList(tournamentResultLeaderboardContainer, tm.resultRanks, false);
  return b;
}

}  // namespace halvane
