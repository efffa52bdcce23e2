// The HUD count-up, the buy multipliers, the max-balls panel and the texts the panels show.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "core/number_format.h"
#include "screen_fixture.h"

namespace halvane::test {
namespace {

using Hud = Screen;

TEST_F(Hud, CashCountsUpInAThirdOfASecond) {
  game.main.cash = 0;
  // Settles the display at 0 first, so that the count to 300 has a known start.
  ui.hud.CashUpdate();
  Frames(1);
  game.main.cash = 300;
  ui.hud.CashUpdate();
  // Nine of the eighteen frames are half of 0.3 s, so a steady count stands at 150. One frame
  // moves it by about 16.7, so the tolerance of 6 is less than a single frame.
  Frames(9);  // 0.15 s
  EXPECT_NEAR(ui.hud.displayedCash, 150, 6);
  EXPECT_NE(ui.hud.cashText->text, "$ 300");
  Frames(9);
  EXPECT_FLOAT_EQ(ui.hud.displayedCash, 300);
  EXPECT_EQ(ui.hud.cashText->text, "$ 300");
}

// After one frame the full amount is already there; a count would still be far below it.
TEST_F(Hud, CashPastTheCountLimitShowsAtOnce) {
  game.main.cash = 2e30;
  ui.hud.CashUpdate();
  Frames(1);
  EXPECT_EQ(ui.hud.cashText->text, game.converter.GetNumberIntoString(2e30, false));
}

// Three taps go through x5 and x10 and back to x1, which is position 0 again, for the ball and the
// stage switch alike.
TEST_F(Hud, BuyMultiplierSwitchCyclesAndKeepsUnknownPositions) {
  const int levels[] = {5, 10, 1};
  const char* texts[] = {"x 5", "x 10", "x 1"};
  for (int i = 0; i < 3; ++i) {
    ui.BuyMultiplierBallTap();
    EXPECT_EQ(game.main.buyMultiplierBall, levels[i]);
    EXPECT_EQ(ui.ballUpgrade.buyMultiplierBallText->text, texts[i]);
    ui.BuyMultiplierStageTap();
    EXPECT_EQ(game.stage.buyMultiplierStage, levels[i]);
    EXPECT_EQ(ui.stageUpgrade.buyMultiplierStageText->text, texts[i]);
  }
  EXPECT_EQ(game.main.buyMultiplierBallInt, 0);
  game.main.buyMultiplierBallInt = 7;  // a damaged save
  game.main.buyMultiplierBall = 5;
  // Position 7 matches none of the three, so the check must leave the multiplier at 5 and not
  // reset it.
  ui.BuyMultiplierBallCheck();
  EXPECT_EQ(game.main.buyMultiplierBall, 5);
}

// The limits are 600 and 1200. A step that would cross one stops on it: 1190 up gives 1200, not
// 1215. A start outside the limits is brought to the nearer one, so 1500 down gives 1200 and 300
// up gives 600.
TEST_F(Hud, MaxBallsStepsBy25WithinItsLimits) {
  auto& m = game.main;
  struct Case {
    int start;
    bool up;
    int expected;
  } cases[] = {{1200, true, 1200}, {1200, false, 1175}, {600, false, 600}, {600, true, 625},
               {1500, false, 1200}, {300, true, 600}, {1190, true, 1200}};
  for (const auto& c : cases) {
    m.maxBallsOnScreen = c.start;
    c.up ? ui.destroyAll.MaxBallsUp() : ui.destroyAll.MaxBallsDown();
    EXPECT_EQ(m.maxBallsOnScreen, c.expected) << c.start << (c.up ? " up" : " down");
  }
  ui.destroyAll.Open();
  m.ballsOnScreen = 42;
  // The texts are read after 1.1 s, time for the open panel to refresh them. The 1200 it shows is
  // what the last case above left behind.
  Seconds(1.1);
  EXPECT_EQ(ui.destroyAll.destroyBallsCurrentBallsText->text, ui.Term("106") + ": 42");
  EXPECT_EQ(ui.destroyAll.destroyBallMaxBallsText->text, ui.Term("107") + ": 1200");
}

TEST_F(Hud, BallRowsShowTimeMaxAndLockedPrices) {
  auto& m = game.main;
  m.cash = 1e9;
  ui.ballUpgrade.Open();
  Frames(1);
  EXPECT_FALSE(ui.ballUpgrade.ballUnlockObject[0]->shown);
  EXPECT_TRUE(ui.ballUpgrade.ballUnlockObject[5]->shown);
  EXPECT_EQ(ui.ballUpgrade.ballUnlockText[5]->text, "$ " + game.converter.GetNumberIntoString(m.ballUnlockPrice[5], false));
  EXPECT_TRUE(ui.ballUpgrade.ballValueUpgradeButton[0]->interactable);
  m.cash = 0;
  // Called directly with no frame in between, so the button must go dead in this very update.
  ui.BallUpgradePanelUpdate();
  EXPECT_FALSE(ui.ballUpgrade.ballValueUpgradeButton[0]->interactable);
  EXPECT_TRUE(ui.ballUpgrade.ballTime[0]->text.ends_with(ui.Term("316")));
}

TEST_F(Hud, DetailArrowsWrapOverTheUnlockedTypes) {
  auto& m = game.main;
  m.ballUnlocked[1] = m.ballUnlocked[2] = true;
  // The types 0, 1 and 2 are unlocked, so 2 is the last one. Right wraps to 0 and left goes back
  // to 2, without stopping on a locked type. The name counts from 1, hence the 3 for index 2.
  game.intSelect.ballUpgradeInt = 2;
  ui.ballDetail.Open();
  ui.ballDetail.RightButton();
  EXPECT_EQ(game.intSelect.ballUpgradeInt, 0);
  ui.ballDetail.LeftButton();
  EXPECT_EQ(game.intSelect.ballUpgradeInt, 2);
  EXPECT_EQ(ui.ballDetail.ballDetailPanelNameText->text, ui.Term("313") + " 3");
}

// Labels are rewritten only when their figure moves; every move must still reach the screen.
TEST_F(Hud, GateLabelsFollowTheirMultipliers) {
  auto& st = game.stage;
  Frames(1);
  // The labels lie in one flat list with three gates to a stage: stage 0, gate 1 is index 1, and
  // stage 2, gate 1 would be index 7.
  auto label = [&](int stage, int gate) { return ui.hud.gateTextObject[stage * 3 + gate]->text; };
  auto shown = [&](int stage, int gate) { return "x" + FormatF2(st.gateMultiplier[stage][gate]); };
  EXPECT_EQ(label(0, 1), shown(0, 1));
  const std::string before = label(0, 1);
  // Goes up twice and then back down, so a label that only followed rises would be caught.
  for (int level : {25, 50, 0}) {
    // The level is written directly, so both calculations are run by hand, the benefits first, to
    // bring the multipliers up to date before the frame that draws them.
    st.gateUpgradeLevel[0] = level;
    st.CalculateGateUpgradeBenefits();
    st.CalculateGateMultipliers();
    Frames(1);
    for (int g = 0; g < 3; ++g) EXPECT_EQ(label(0, g), shown(0, g)) << "level " << level << " gate " << g;
  }
  EXPECT_EQ(label(0, 1), before) << "back at level 0";
}

// A locked stage's price tag is rewritten only when its price or the notation changes; each change must show.
TEST_F(Hud, StageLockLabelsFollowTheirPriceAndNotation) {
  auto& st = game.stage;
  ASSERT_FALSE(st.stageUnlocked[3]);
  // The price is the third child of the tag. Using at() makes a changed layout throw instead of
  // reading past the end.
  auto tag = [&] { return ui.hud.stageLockLabel[3]->children.at(2)->text; };
  const std::string plain = ui.Money(7.25e12);
  game.converter.sciNotationBool = true;
  ASSERT_NE(ui.Money(7.25e12), plain) << "the two notations must differ for the case to tell";
  struct Case {
    double cost;
    bool sci;
  };
  // From the second case on, each differs from the one before in just the price or just the
  // notation, so a label that watches only one of them fails. The expected text is built after the
  // switch is set and therefore uses the same notation.
  for (Case c : {Case{2.5e6, false}, Case{7.25e12, false}, Case{7.25e12, true}, Case{2.5e6, true}, Case{2.5e6, false}}) {
    st.stageUnlockCost[3] = c.cost;
    game.converter.sciNotationBool = c.sci;
    Frames(1);
    EXPECT_TRUE(ui.hud.stageLockLabel[3]->shown);
    EXPECT_EQ(tag(), ui.Money(c.cost)) << c.cost << (c.sci ? " sci" : "");
  }
}

TEST_F(Hud, CashPopUpsCycleThroughTheirPool) {
  auto& pop = game.cashPopUp;
  game.main.ball.position[3] = {0, -5};
  for (int i = 0; i < CashPopUp::kPoolSize; ++i) pop.CashPopUpStart(3, 3, 1500);
  // As many starts as there are slots bring the index round to 0, while slot 0 still holds the
  // first pop-up.
  EXPECT_EQ(pop.cashPopUpInt, 0);
  EXPECT_EQ(pop.cashPopUpText[0]->text, "$" + game.converter.GetNumberIntoString(1500, false));
  EXPECT_FLOAT_EQ(pop.cashPopUpText[0]->color.g, game.main.ballColor[3].g);
  pop.CashPopUpStart(3, 1, 0);
  EXPECT_EQ(pop.cashPopUpInt, 1) << "the 41st pop-up takes slot 0 again";
  EXPECT_EQ(pop.cashPopUpText[0]->text, "$" + game.converter.GetNumberIntoString(0, false));
  // 0.8 s is longer than a pop-up's whole life of 0.7 s.
  Seconds(0.8);
  EXPECT_FALSE(pop.cashPopUpText[0]->shown);
}

// A pop-up stands at full strength for 0.4 s, fades over the next 0.3 s and goes; the slot's next pop-up is
// not faded by the one before it.
TEST_F(Hud, CashPopUpsFadeAndANewerOneInTheSlotKeepsItsOwnFade) {
  auto& pop = game.cashPopUp;
  game.main.ball.position[3] = {0, -5};
  pop.CashPopUpStart(3, 3, 10);
  Node* first = pop.cashPopUpText[0];
  Seconds(0.3);
  EXPECT_TRUE(first->shown);
  EXPECT_FLOAT_EQ(first->alpha, 1);
  // This makes 0.6 s in all, where the alpha is 1 - 0.2 / 0.5 = 0.6, between the bounds below. A
  // fade that reached zero at 0.7 s would stand near 0.33 and fail.
  Seconds(0.3);  // 0.2 s into its fade of 0.5 s
  EXPECT_TRUE(first->shown);
  EXPECT_GT(first->alpha, 0.45f);
  EXPECT_LT(first->alpha, 0.75f);
  // The pool comes round to slot 0 again while its first pop-up still fades.
  for (int i = 1; i <= CashPopUp::kPoolSize; ++i) pop.CashPopUpStart(3, 3, 10 + i);
  // The loop runs once for each slot: it fills the others first, and its last start takes slot 0,
  // whose node is used again rather than replaced.
  ASSERT_EQ(pop.cashPopUpText[0], first);
  EXPECT_FLOAT_EQ(first->alpha, 1);
  // Still within the new pop-up's 0.4 s at full strength, so a lower alpha could only come from
  // the old fade.
  Seconds(0.2);
  EXPECT_FLOAT_EQ(first->alpha, 1) << "the old fade let go of the slot";
  // 0.8 s after the restart, past the 0.7 s it lives.
  Seconds(0.6);
  EXPECT_FALSE(first->shown);
}

// Two pop-up texts cover each other: their boxes (text width, a line of the 42 px font) meet.
bool PopUpsCover(Game& game, const Node& a, const Node& b) {
  const float scale = game.main.zoomLabelScale;
  // At scale 1 a line is 50.4 px high and at scale 0.5 it is 25.2 px. Positions are taken as the
  // middle of the text, so two texts meet sideways when they are closer than half the sum of their
  // widths.
  const float line = 42 * 1.2f * scale;
  const float apart = (game.cashPopUp.TextWidth(a.text) + game.cashPopUp.TextWidth(b.text)) * 0.5f;
  return std::abs(a.position.x - b.position.x) < apart && std::abs(a.position.y - b.position.y) < line;
}

// Pop-ups stay between the bars and inside the sides, and a busy gate shows a short stack, not a heap.
TEST_F(Hud, CashPopUpsStayOnThePlayfieldAndDoNotPileUp) {
  auto& pop = game.cashPopUp;
  const Camera& cam = game.main.mainCamera;
  const float w = static_cast<float>(cam.pixelWidth), h = static_cast<float>(cam.pixelHeight);
  auto shownPopUps = [&] {
    std::vector<const Node*> out;
    for (const Node* n : pop.cashPopUpTextObject)
      if (n->shown) out.push_back(n);
    return out;
  };
  // Far outside the screen on every side.
  for (Vec2 far : {Vec2{-500, 0}, Vec2{500, 0}, Vec2{0, 500}, Vec2{0, -500}}) {
    // The signs of far only choose a side. The point is set 4000 px beyond that edge in screen
    // pixels and turned into world space, which is what ball positions use.
    game.main.ball.position[1] = cam.ScreenToWorld(far.x < 0 ? Vec2{-4000, h / 2} : far.x > 0 ? Vec2{w + 4000, h / 2}
                                                   : far.y > 0 ? Vec2{w / 2, h + 4000} : Vec2{w / 2, -4000});
    pop.CashPopUpStart(1, 1, 30);
    // The index already points at the next slot, so the pop-up just started is one back. Adding
    // the pool size first keeps the result from going negative when the index is 0.
    const Node* t = pop.cashPopUpTextObject[(pop.cashPopUpInt + CashPopUp::kPoolSize - 1) % CashPopUp::kPoolSize];
    EXPECT_GE(t->position.x, 0);
    EXPECT_LE(t->position.x, w);
    EXPECT_GE(t->position.y, CashPopUp::kBottomBarHeight) << "above the bottom bar";
    EXPECT_LE(t->position.y, h - CashPopUp::kTopBarHeight) << "below the top bar";
  }
  Seconds(1);
  // The edge pop-ups have to be gone, or they would be counted in the stack below.
  ASSERT_TRUE(shownPopUps().empty());
  game.main.ball.position[2] = cam.ScreenToWorld({w / 2, h / 2});
  for (int i = 0; i < 12; ++i) pop.CashPopUpStart(2, 2, 30);
  auto shown = shownPopUps();
  // Twelve payments at one spot may leave at most the base place and kMaxSteps steps above it in
  // view.
  EXPECT_LE(shown.size(), static_cast<size_t>(CashPopUp::kMaxSteps + 1));
  for (size_t a = 0; a < shown.size(); ++a)
    for (size_t b = a + 1; b < shown.size(); ++b)
      EXPECT_FALSE(PopUpsCover(game, *shown[a], *shown[b])) << "pop-ups " << a << " and " << b << " cover each other";
  // Covers the whole pool, the slots not in use included.
  for (const Node* n : pop.cashPopUpTextObject) {
    EXPECT_GT(n->outlineColor.a, 0) << "an outline for every gate colour";
    EXPECT_GT(n->outlineWidth, 0);
  }
}

// Gates below the screen all pay at its bottom edge: side by side there, the amounts stay apart.
TEST_F(Hud, CashPopUpsPinnedToTheBottomEdgeDoNotCoverEachOther) {
  auto& pop = game.cashPopUp;
  const Camera& cam = game.main.mainCamera;
  const float w = static_cast<float>(cam.pixelWidth);
  for (float zoom : {1.0f, 0.5f}) {
    // Set before the pop-ups start, because the width and line height that keep them apart depend
    // on it.
    game.main.zoomLabelScale = zoom;
    for (int k = 0; k < 6; ++k) {
      const int ball = 10 + k;
      // Six balls in a row, 160 px apart at zoom 1 and 80 px at zoom 0.5, and 3000 px below the
      // screen, so they differ only sideways once held at the edge. The large amount gives wide
      // texts that would overlap if left in one line.
      game.main.ball.position[ball] = cam.ScreenToWorld({w / 2 - 400 + 160 * zoom * k, -3000});
      pop.CashPopUpStart(ball, 3, 1.234e13);
    }
    std::vector<const Node*> shown;
    for (const Node* n : pop.cashPopUpTextObject)
      if (n->shown) shown.push_back(n);
    // Without a pop-up in view the loops below would pass without checking anything.
    ASSERT_FALSE(shown.empty());
    for (size_t a = 0; a < shown.size(); ++a) {
      EXPECT_GE(shown[a]->position.y, CashPopUp::kBottomBarHeight) << "above the bottom bar";
      for (size_t b = a + 1; b < shown.size(); ++b)
        EXPECT_FALSE(PopUpsCover(game, *shown[a], *shown[b]))
            << "at zoom " << zoom << ", \"" << shown[a]->text << "\" at " << shown[a]->position.x << ","
            << shown[a]->position.y << " covers \"" << shown[b]->text << "\" at " << shown[b]->position.x << ","
            << shown[b]->position.y;
    }
    Seconds(1);  // gone before the next zoom
  }
}

TEST_F(Hud, UnmutingSoundClicksOnceAndMutingStaysSilent) {
  // The clicks are counted relative to this figure. The first MuteSound mutes and must add none;
  // the second turns the sound on again and adds exactly one.
  int heard = game.sounds.clicksHeard;
  game.sounds.MuteSound();
  EXPECT_TRUE(game.sounds.soundMutedBool);
  EXPECT_EQ(game.sounds.clicksHeard, heard);
  game.sounds.MuteSound();
  EXPECT_EQ(game.sounds.clicksHeard, heard + 1);
  ui.settings.Open();
  game.music.MuteMusic();
  ui.ApplyViewMarks();  // the screen's next step
  EXPECT_FALSE(ui.settings.musicCheckMarkObject->shown);
}

// Every term the code asks for has a text in the English table.
TEST(Localization, EveryTermTheCodeUsesHasAText) {
  namespace fs = std::filesystem;
  Localization loc;
  ASSERT_TRUE(loc.Load(std::string(HALVANE_SOURCE_DIR) + "/assets/localization", "en"));
  // The raw string needs its own delimiter because the pattern itself contains a bracket followed
  // by a quote. Group 1 is the term. Only a literal that fills the whole argument matches, so
  // terms put together at run time are not collected.
  std::regex term(R"re((?:Term|SetTipTerm)\("([^"]+)"\))re");
  std::set<std::string> missing;
  for (auto& f : fs::recursive_directory_iterator(std::string(HALVANE_SOURCE_DIR) + "/src")) {
    // Only .cpp files below src are read, so a term used in a header is not looked at.
    if (!f.is_regular_file() || f.path().extension() != ".cpp") continue;
    std::ifstream in(f.path());
    std::stringstream ss;
    ss << in.rdbuf();
    // Kept in a named string because the regex iterators point into it; they would dangle over a
    // temporary.
    std::string text = ss.str();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), term); it != std::sregex_iterator(); ++it)
      if (!loc.Has((*it)[1])) missing.insert((*it)[1]);
  }
  // The set is sorted and holds each term once, so the message names the first missing one in
  // sorted order.
  EXPECT_TRUE(missing.empty()) << "first missing: " << (missing.empty() ? "" : *missing.begin());
  EXPECT_FALSE(loc.Languages().empty());
}

}  // namespace
}  // namespace halvane::test
