// The exit screen, the privacy consent, the idle earnings, ball introduction and cash ball panels.
#include "game/game.h"
#include "ui/ui_format.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Creates these panels once with empty or provisional contents; the open methods below fill in
// amounts, titles and sprites each time. Modals given nullptr have no close handler of their own,
// so the player leaves them through the buttons built here, while the cash ball and update notes
// cards also pass a close method. As in the settings, the stored panel pointer is the card's
// parent.
void UIManager::BuildSmallPanels() {
  // Exit screen.
  Node& exit = BuildModal("exitCard", {860, 640}, Term("ui.exitTitle"), nullptr);
  exitPanel = exit.parent;
  ui_.Icon("exitIcon", &exit, {0, -200}, style::icon::kExit, 96, style::kMuted, {0, 0.5f});
  ui_.Label("exitText", &exit, {0, -330}, {740, 120}, Term("ui.exitText"), 36, style::kMuted, TextAlign::Center,
            FontStyle::Regular, {0, 0.5f});
  ui_.TextButton("exitNo", &exit, {-190, 110}, {340, 120}, style::kBuy, style::kBuyBottom, Term("ui.exitNo"), 44,
                 [this] { ExitScreenClose(); }, {0, -0.5f});
  ui_.TextButton("exitYes", &exit, {190, 110}, {340, 120}, style::kDanger, Rgb(0xB8294D), Term("ui.exitYes"), 44,
                 [this] { ExitGame(); }, {0, -0.5f});

  // Idle earnings.
  Node& idle = BuildModal("idleCard", {860, 860}, Term("ui.welcomeBack"), nullptr);
  idlePanel = idle.parent;
  Node& coin = ui_.Image("idleCoin", &idle, {0, -250}, {170, 170}, "coin", Rgb(0xFFFFFF), {0, 0.5f});
  coin.raycast = false;
  // This label, the amount below it and the doubled amount on the button stay empty until
  // IdlePanelOpen writes them.
  idleTimeGoneText = &ui_.Label("idlePanelTimeGoneText", &idle, {0, -390}, {740, 56}, "", 38, style::kMuted,
                                TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  idleCashEarnedText = &ui_.Label("idlePanelCashEarnedText", &idle, {0, -470}, {740, 80}, "", 64, style::kCash,
                                  TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  // The claim is handled by game.main; this panel only displays the amounts. Caption and doubled
  // amount are children of the button, at 28 above and 26 below its centre.
  Node& claim = ui_.Button("idleDoubleClaimButton", &idle, {0, 120}, {600, 140}, style::kBuy, style::kBuyBottom, 40,
                           [this] { game.main.IdleCashClaimDouble(); }, {0, -0.5f});
  ui_.Label("idleDoubleClaimCaption", &claim, {0, 28}, {560, 50}, Term("ui.collectDouble"), 36, style::kText,
            TextAlign::Center, FontStyle::Bold);
  idleDoubleCashText = &ui_.Label("idleDoubleCashText", &claim, {0, -26}, {560, 60}, "", 44, style::kText,
                                  TextAlign::Center, FontStyle::Bold);

  // Ball introduction: the first VIP ball, gem ball or cash ball.
  Node& intro = BuildModal("ballIntroCard", {860, 980}, "", nullptr);
  ballIntroPanel = intro.parent;
  ballIntroPanelTitleText = &ui_.Label("ballIntroPanelTitleText", &intro, {0, -80}, {760, 80}, "", 56, style::kText,
                                       TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  // Shares its centre with the ball image and is created before it, so that the ball is drawn over
  // the glow. At 340 against 220 it stands out by 60 on each side.
  Node& halo = ui_.Image("ballIntroHalo", &intro, {0, -300}, {340, 340}, "glow", Rgb(0xFFD166, 0.6f), {0, 0.5f});
  halo.raycast = false;
  // "ball_vip" is only the starting sprite; BallIntroPanelOpen replaces it according to the flag
  // that is set.
  ballIntroPanelBallImage = &ui_.Image("ballIntroPanelBallImage", &intro, {0, -300}, {220, 220}, "ball_vip",
                                       Rgb(0xFFFFFF), {0, 0.5f});
  ballIntroPanelDescriptionText = &ui_.Label("ballIntroPanelDescriptionText", &intro, {0, -540}, {760, 200}, "", 38,
                                             style::kText, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  ui_.TextButton("ballIntroOk", &intro, {0, 110}, {420, 120}, style::kBuy, style::kBuyBottom, "OK", 46,
                 [this] { BallIntroPanelClose(); }, {0, -0.5f});

  // The cash ball's reward.
  Node& cash = BuildModal("cashBallCard", {860, 860}, Term("80"), [this] { CashBallPanelClose(); });
  cashBallPanel = cash.parent;
  Node& cb = ui_.Image("cashBallPanelImage", &cash, {0, -280}, {220, 220}, "ball_cash", Rgb(0xFFFFFF), {0, 0.5f});
  cb.raycast = false;
  cashBallRewardText = &ui_.Label("cashBallRewardText", &cash, {0, -470}, {740, 90}, "", 66, style::kCash,
                                  TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  // The claim takes no amount: CashBallPanelOpen has already put it into game.main.cashBallReward.
  ui_.TextButton("cashBallClaim", &cash, {0, 120}, {520, 140}, style::kBuy, style::kBuyBottom, Term("ui.claim"), 48,
                 [this] { game.main.CashBallRewardClaimAd(); }, {0, -0.5f});

  // Privacy consent: the game stands still until it is accepted.
  Node& gdpr = BuildModal("gdprCard", {900, 1080}, Term("ui.gdprTitle"), nullptr);
  GDPRPanel = gdpr.parent;
  ui_.Icon("gdprIcon", &gdpr, {0, -210}, style::icon::kShield, 110, style::kGem, {0, 0.5f});
  ui_.Label("gdprText", &gdpr, {0, -440}, {780, 320}, Term("ui.gdprText"), 36, style::kText, TextAlign::Center,
            FontStyle::Regular, {0, 0.5f});
  ui_.TextButton("gdprTerms", &gdpr, {-200, 270}, {360, 90}, Rgb(0x3B4272), Rgb(0x2C3260), Term("ui.gdprTerms"), 32,
                 [this] { EULAOpen(); }, {0, -0.5f});
  ui_.TextButton("gdprPrivacy", &gdpr, {200, 270}, {360, 90}, Rgb(0x3B4272), Rgb(0x2C3260), Term("ui.gdprPrivacy"),
                 32, [this] { PrivacyPolicyOpen(); }, {0, -0.5f});
  ui_.TextButton("gdprAccept", &gdpr, {0, 120}, {620, 130}, style::kBuy, style::kBuyBottom, Term("ui.gdprAccept"), 46,
                 [this] { GDPRPanelClose(); }, {0, -0.5f});

  // A save file could not be read; a save could not be written.
  loadProblemPanel.Build(game.scene, localization);
  loadErrorPanel = loadProblemPanel.Root();
  saveWarning.Build(game.scene, localization);

  // What changed since an old save, for players coming back after an update.
  Node& notes = BuildModal("updateNotesCard", {860, 640}, Term("ui.updateNotesTitle"), [this] { UpdateNotesPanelClose(); });
  updateNotesPanel = notes.parent;
  ui_.Label("updateNotesText", &notes, {0, -320}, {740, 300}, Term("ui.updateNotesText"), 34, style::kText,
            TextAlign::Center, FontStyle::Regular, {0, 0.5f});
}

// Frames of the boost and prestige panels; their contents come with those systems.
void UIManager::BuildPlaceholderPanels() {
  // Describes one frame: its node name, title key, icon and colour, plus the member to fill and
  // the method that closes it. The node name is also the prefix for the names of all its children.
  struct Frame {
    const char* name;
    const char* title;
    uint32_t glyph;
    Color color;
    Node** slot;
    // A pointer to a member function, so the table can name a different close method per frame and
    // the loop can build both with the same code.
    void (UIManager::*close)();
  };
  Frame frames[] = {{"boostPanel", "ui.boosts", style::icon::kBolt, Rgb(0xFF9F1C), &boostPanel, &UIManager::BoostPanelClose},
                    {"prestigePanel", "ui.prestige", style::icon::kStar, Rgb(0xF15BB5), &prestigePanel,
                     &UIManager::PrestigePanelClose}};
  for (auto& f : frames) {
    std::string n = f.name;
    // Same place and size as the stage upgrade panel. The position is the panel's centre, so with
    // a height of 960 its lower edge lies at 700 - 480 = 220 above the bottom anchor.
    Node& panel = ui_.Panel(n, &game.scene.Overlay(), {0, 700}, {1050, 960}, style::kPanel, 44, style::kPanelBottom,
                            {0, -0.5f});
    panel.outlineColor = style::kPanelEdge;
    panel.outlineWidth = 4;
    panel.shown = false;
    ui_.Icon(n + "HeaderIcon", &panel, {-470, -64}, f.glyph, 60, f.color, {0, 0.5f});
    ui_.Label(n + "HeaderTitle", &panel, {-170, -64}, {520, 70}, Term(f.title), 50, style::kText, TextAlign::Left,
              FontStyle::Bold, {0, 0.5f});
    // Copied out of the table because frames is gone once this method returns; the callback
    // captures the copy by value and not a reference to f.
    auto close = f.close;
    Node& x = ui_.Button(n + "Close", &panel, {460, -64}, {90, 90}, Rgb(0x2A2F55), Rgb(0x20244A), 45,
                         [this, close] { (this->*close)(); }, {0, 0.5f});
    ui_.Icon(n + "CloseIcon", &x, {0, 0}, style::icon::kClose, 52, style::kMuted);
    Node& list = game.scene.Create(n + "List", &panel, NodeKind::ScrollView);
    list.anchor = {0, 0.5f};
    list.size = {1000, 800};
    list.clip = true;
    *f.slot = &panel;
  }
}

// Expects secondsSinceClose and cashEarnedWhileAway to be set already. It also computes
// cashEarnedWhileAwayDouble, so the doubled amount is up to date only after this call: 1500 earned
// gives 3000.
void UIManager::IdlePanelOpen() {
  auto& m = game.main;
  SetPanelShown(idlePanel, true);
  idlePanelOpenBool = true;
  // Seconds become minutes without decimals, and hours are not split off: 5400 seconds reads "90
  // min".
  if (idleTimeGoneText) idleTimeGoneText->text = FormatF0(m.secondsSinceClose / 60.0f) + " min";
  if (idleCashEarnedText) idleCashEarnedText->text = Money(m.cashEarnedWhileAway);
  menuOpen = true;
  m.cashEarnedWhileAwayDouble = 2 * m.cashEarnedWhileAway;
  if (idleDoubleCashText) idleDoubleCashText->text = Money(m.cashEarnedWhileAwayDouble);
}

// Only hides the panel and releases menuOpen; it neither pays out nor clears the earned amounts.
void UIManager::IdlePanelClose() {
  SetPanelShown(idlePanel, false);
  idlePanelOpenBool = false;
  menuOpen = false;
  game.sounds.Sound0();
}

// Picks the text by the first flag that is set, in the order VIP, gem, cash ball. It must be
// called while the panel is closed, because PauseGame toggles and a second open would let the game
// run on behind the panel.
void UIManager::BallIntroPanelOpen() {
  auto& m = game.main;
  SetPanelShown(ballIntroPanel, true);
  ballIntroPanelOpenBool = true;
  // Testing the title label is enough for the image and the description too, since
  // BuildSmallPanels creates all three together.
  if (ballIntroPanelTitleText) {
    if (m.vipFirstTimeBool) {
      ballIntroPanelBallImage->sprite = m.vipSprite;
      ballIntroPanelTitleText->text = Term("144");
      ballIntroPanelDescriptionText->text = Term("145");
    } else if (m.gemFirstTimeBool) {
      ballIntroPanelBallImage->sprite = m.gemSprite;
      ballIntroPanelTitleText->text = Term("Gem Ball");
      ballIntroPanelDescriptionText->text = Term("Gem ball description");
    } else if (m.cashBallFirstTime) {
      ballIntroPanelBallImage->sprite = "ball_cash";
      ballIntroPanelTitleText->text = Term("80");
      ballIntroPanelDescriptionText->text = Term("Cash ball description");
    }
  }
  // All three flags are cleared whichever one was shown, so a single opening uses up every pending
  // introduction.
  m.vipFirstTimeBool = false;
  m.gemFirstTimeBool = false;
  m.cashBallFirstTime = false;
  m.PauseGame();
}

void UIManager::BallIntroPanelClose() {
  if (!ballIntroPanelOpenBool) return;  // the pause toggles: a close without an open would stop the game
  SetPanelShown(ballIntroPanel, false);
  ballIntroPanelOpenBool = false;
  // The second toggle undoes the pause made on opening. The flag is already false here, so a
  // repeated close returns early and doesn't toggle again.
  game.main.PauseGame();
  game.sounds.Sound0();
}

// Fixes the reward at the moment of opening, so later income doesn't change the displayed amount.
// The counters rise on each call, which means it should run once per tapped ball.
void UIManager::CashBallPanelOpen() {
  auto& m = game.main;
  game.sounds.Sound0();
  cashBallPanelOpenBool = true;
  SetPanelShown(cashBallPanel, true);
  m.cashBallReward = m.activeCashPerSec * 315;
  // The reward is the larger of 315 times activeCashPerSec and 7 percent of the cash held. With
  // 1000 per second the first gives 315000; 10 million in cash gives 700000 and wins, and the two
  // are equal at 4.5 million.
  if (m.cash * 0.07 > m.cashBallReward) m.cashBallReward = m.cash * 0.07;
  if (cashBallRewardText) cashBallRewardText->text = Money(m.cashBallReward);
  m.cashBallsTappedThisWorld += 1;
  m.cashBallsTappedTotal += 1;
}

// Ends the cash ball whether or not the reward was claimed, since this is also the card's close
// handler. It pays nothing itself. cashBallLastTime is taken here, so time spent with the panel
// open isn't counted as time since the last ball.
void UIManager::CashBallPanelClose() {
  game.sounds.Sound0();
  cashBallPanelOpenBool = false;
  SetPanelShown(cashBallPanel, false);
  game.main.cashBallActiveBool = false;
  game.main.cashBallLastTime = game.Now();
}

}  // namespace halvane
