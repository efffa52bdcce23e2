// The world leaderboard: the players around you or the top 50, by their best world value.
#include "ui/panels/leaderboard_panel.h"

#include <algorithm>

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
// One row takes 96 + 8 = 104 units of the list. Build places the rows with these values and Update
// measures the content with them, so both follow a change here.
constexpr float kRowHeight = 96, kRowGap = 8, kListHeight = 1060;
constexpr Color kMine = Rgb(0x2FBF71);
}  // namespace

// Creates the nodes once; the close button and both view buttons call the rule in PlayfabMisc and
// do not touch this panel's state themselves.
void LeaderboardPanel::Build() {
  Node& card = ui.BuildModal("leaderboardCard", {940, 1600}, ui.Term("ui.leaderboard"),
                             [this] { game.playfabMisc.LeaderboardPanelClose(); });
  root = card.parent;
  // One entry for each view button: its texts, its x, the rule method a tap calls, and the address
  // of the member that receives its check mark.
  struct View {
    const char* name;
    const char* term;
    float x;
    void (PlayfabMisc::*sort)();
    Node** check;
  } views[] = {{"leaderboardYourScore", "ui.leaderboardAroundMe", -220, &PlayfabMisc::SortByYourScore, &yourScoreCheck},
               {"leaderboardTopScore", "ui.leaderboardTop", 220, &PlayfabMisc::SortByTopScore, &topScoreCheck}};
  for (const View& v : views) {
    // Copied out of the table, because views is gone when Build returns while the callback lives
    // on.
    auto sort = v.sort;
    Node& b = w.Button(v.name, &card, {v.x, -170}, {400, 110}, Rgb(0x3B4272), Rgb(0x2C3260), 30,
                       [this, sort] { (game.playfabMisc.*sort)(); }, {0, 0.5f});
    Node& box = w.Panel(std::string(v.name) + "Box", &b, {-140, 0}, {70, 70}, Rgb(0x12152F), 18);
    box.outlineColor = Rgb(0x4A5290);
    box.outlineWidth = 3;
    // The box and the mark lie over the button, so they let taps through to it.
    box.raycast = false;
    Node& mark = w.Panel(std::string(v.name) + "Check", &box, {0, 0}, {70, 70}, style::kCheck, 18, style::kBuyBottom);
    mark.raycast = false;
    w.Icon(std::string(v.name) + "CheckIcon", &mark, {0, 0}, style::icon::kCheck, 54, style::kText);
    *v.check = &mark;
    w.Label(std::string(v.name) + "Label", &b, {50, 0}, {280, 70}, ui.Term(v.term), 36, style::kText, TextAlign::Center,
            FontStyle::Bold);
  }
  cheatNotice = &w.Label("leaderboardCheatNotice", &card, {0, -270}, {840, 80}, ui.Term("ui.leaderboardCheat"), 30,
                         style::kDanger, TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  statusText = &w.Label("leaderboardStatus", &card, {0, -420}, {840, 70}, "", 34, style::kMuted, TextAlign::Center,
                        FontStyle::Regular, {0, 0.5f});
  list = &game.scene.Create("leaderboardList", &card, NodeKind::ScrollView);
  list->anchor = {0, 0.5f};
  list->size = {860, kListHeight};
  // The position is the list's centre: 330 + 530 = 860 below the card's top, so the list runs from
  // 330 to 1390.
  list->position = {0, -(330 + kListHeight / 2)};
  list->clip = true;
  // The rows for the longer view are all made here and stay hidden; Update fills and shows as many
  // as it needs and creates none.
  for (int i = 0; i < kRows; ++i) {
    const std::string n = std::to_string(i);
    // Centres step down by 104: -56 for the first row, -160 for the second.
    Node& r = w.Panel("leaderboardRow" + n, list, {0, -(kRowGap + kRowHeight / 2 + i * (kRowHeight + kRowGap))},
                      {840, kRowHeight}, style::kRow, 24, Rgb(0x222648), {0, 0.5f});
    r.outlineColor = style::kRowEdge;
    r.outlineWidth = 3;
    playerPositionText[i] = &w.Label("playerPositionText" + n, &r, {-350, 0}, {120, 60}, "", 34, style::kMuted,
                                     TextAlign::Center, FontStyle::Bold);
    playerNameText[i] = &w.Label("playerNameText" + n, &r, {-80, 0}, {400, 60}, "", 34, style::kText, TextAlign::Left,
                                 FontStyle::Bold);
    playerScoreText[i] = &w.Label("playerScoreText" + n, &r, {270, 0}, {260, 60}, "", 32, style::kCash,
                                  TextAlign::Right, FontStyle::Bold);
    r.Show(false);
    rows[i] = &r;
  }
}

// The rule opens it (PlayfabMisc::LeaderboardPanelOpen): the statistics first, then the rows.
void LeaderboardPanel::Open() {
  openBool = true;
  Show(true);
  Update();
}

void LeaderboardPanel::Close() {
  openBool = false;
  Show(false);
}

// Draws the panel afresh from PlayfabMisc and changes nothing there. The null checks let it run
// before Build has made the nodes.
void LeaderboardPanel::Update() {
  const PlayfabMisc& p = game.playfabMisc;
  if (yourScoreCheck) yourScoreCheck->Show(p.sortByYourScore);
  if (topScoreCheck) topScoreCheck->Show(p.sortByTopScore);
  if (cheatNotice) cheatNotice->Show(p.cheaterBool == 1);
  // Rows beyond kRows are left out; the cast gives both sides of min the same type.
  const int shown = std::min<int>(kRows, static_cast<int>(p.leaderboardRows.size()));
  for (int i = 0; i < kRows; ++i) {
    if (!rows[i]) continue;
    rows[i]->Show(i < shown);
    // Hidden rows keep their old texts; the index must not go past the data.
    if (i >= shown) continue;
    const LeaderboardRow& row = p.leaderboardRows[i];
    playerNameText[i]->text = row.name;
    playerNameText[i]->color = row.mine ? kMine : style::kWhite;
    playerScoreText[i]->text = ui.Money(row.value);
    playerPositionText[i]->text = game.converter.GetNumberIntoString(row.position, false);
  }
  if (list) {
    // Three rows need 3 * 104 + 18 = 330, fifty need 5218.
    list->contentHeight = shown * (kRowHeight + kRowGap) + kRowGap + 10;
    // Pulls the scroll back when the new view is shorter. The inner max keeps the upper limit from
    // going below zero, which clamp does not allow: three rows give 330 - 1060, so 0; fifty give
    // 4158.
    list->scrollOffset = std::clamp(list->scrollOffset, 0.f, std::max(0.f, list->contentHeight - kListHeight));
  }
  if (statusText) {
    std::string status;
    // Loading is told only while there are no rows, so a refresh leaves the old ones without a
    // message. A failure is told even above rows.
    if (p.leaderboardLoading && shown == 0) status = ui.Term("ui.leaderboardLoading");
    else if (p.leaderboardFailed) status = ui.Term("ui.leaderboardFailed");
    else if (shown == 0) status = ui.Term("ui.leaderboardEmpty");
    statusText->text = status;
    statusText->Show(!status.empty());
  }
}

}  // namespace halvane
