/*
 * Tells the player that saved progress could not be read and holds the game until that is settled.
 * Build creates two sets of buttons once; Open has Refresh write the text and pick the set from
 * the save loader's loadProblem record. When no choice is waiting, Close simply dismisses the
 * card. While one is waiting, the time scale is 0, Close does nothing, and the player goes on
 * through NewGame or Quit.
 */
#include "ui/load_problem_panel.h"

#include "game/game.h"
#include "ui/localization.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"
#include "ui/widgets.h"

namespace halvane {

namespace {

// Puts the file names into a localized text.
std::string Fill(std::string text, const std::string& key, const std::string& value) {
  // The search resumes behind the inserted value, so a value that contains the key itself is not
  // expanded again and the loop ends.
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

}  // namespace

void LoadProblemPanel::Build() {
  const Localization& terms = ui.localization;
  Node& backdrop =
      w.Panel("modalloadErrorCard", &game.scene.Overlay(), {0, 0}, {style::kScreenWidth, 4000}, style::kBackdrop, 0);
  backdrop.shown = false;
  root = &backdrop;
  const Vec2 size{900, 900};
  Node& card = w.Panel("loadErrorCard", &backdrop, {0, 0}, size, style::kPanel, 48, style::kPanelBottom);
  card.outlineColor = style::kPanelEdge;
  card.outlineWidth = 4;
  w.Label("loadErrorCardTitle", &card, {0, -70}, {size.x - 220, 80}, terms.Term("ui.loadErrorTitle"), 52, style::kText,
           TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  Node& close = w.Button("loadErrorCardClose", &card, {-72, -70}, {92, 92}, Rgb(0x2A2F55), Rgb(0x20244A), 46,
                          [this] { Close(); }, {0.5f, 0.5f});
  w.Icon("loadErrorCardCloseIcon", &close, {0, 0}, style::icon::kClose, 54, style::kMuted);
  closeButton_ = &close;
  text_ = &w.Label("loadErrorText", &card, {0, -430}, {800, 560}, "", 34, style::kText, TextAlign::Center,
                    FontStyle::Regular, {0, 0.5f});
  okButton_ = &w.TextButton("loadErrorOk", &card, {0, 110}, {420, 120}, style::kBuy, style::kBuyBottom, "OK", 46,
                             [this] { Close(); }, {0, -0.5f});
  // Shares its row with OK: OK is 420 wide around x 0, this one 360 wide around -200, so they
  // would overlap. Refresh shows one set and hides the other.
  newGameButton_ = &w.TextButton("loadErrorNewGame", &card, {-200, 110}, {360, 120}, style::kBuy, style::kBuyBottom,
                                  terms.Term("ui.loadErrorNewGame"), 40, [this] { NewGame(); }, {0, -0.5f});
  quitButton_ = &w.TextButton("loadErrorQuit", &card, {200, 110}, {360, 120}, style::kDanger, Rgb(0xB8294D),
                               terms.Term("ui.loadErrorQuit"), 40, [this] { Quit(); }, {0, -0.5f});
}

bool LoadProblemPanel::OffersChoice() const { return game.saveLoad.loadProblem.waitingForChoice; }

const std::string& LoadProblemPanel::Text() const {
  // Static, so the returned reference stays valid when the text node has not been built yet.
  static const std::string none;
  return text_ ? text_->text : none;
}

std::string LoadProblemPanel::Describe() const {
  const SaveLoad::LoadProblem& p = game.saveLoad.loadProblem;
  auto term = [this](const char* key) { return ui.Term(key); };
  std::string text;
  // A loaded backup is tested first and wins over the unreadable flags; the last branch is left
  // for a main file that was not flagged.
  if (p.backupLoaded) {
    text = term("ui.loadErrorBackupLoaded");
    text += " " + (p.mainKeptAs.empty() ? term("ui.loadErrorNotMoved") : term("ui.loadErrorKeptAs"));
  } else if (p.mainUnreadable && p.backupUnreadable) {
    text = term("ui.loadErrorNeither");
  } else if (p.mainUnreadable) {
    text = term("ui.loadErrorMainNoBackup");
  } else {
    text = term("ui.loadErrorBackupOnly");
  }
  if (p.waitingForChoice)
    text += " " + term(p.mainUnreadable && p.backupUnreadable ? "ui.loadErrorChoose" : "ui.loadErrorChooseOne");
  // The placeholders are filled after all sentences are joined, so they work in each of the terms
  // used above.
  text = Fill(text, "{main}", "playerInfo.dat");
  text = Fill(text, "{backup}", "playerInfoBackup.dat");
  text = Fill(text, "{kept}", p.mainKeptAs);
  return Fill(text, "{folder}", game.platform.dataDir);
}

void LoadProblemPanel::Refresh() {
  if (text_) text_->text = Describe();
  const bool choose = OffersChoice();
  if (closeButton_) closeButton_->Show(!choose);
  if (okButton_) okButton_->Show(!choose);
  if (newGameButton_) newGameButton_->Show(choose);
  if (quitButton_) quitButton_->Show(choose);
}

void LoadProblemPanel::Open() {
  Refresh();
  Show(true);
  // Only the first Open saves the time scale. A repeated Open would save the 0 set below, and
  // NewGame would then bring back 0 and leave the game frozen.
  if (!open_ && OffersChoice()) {
    // The blank world must not run, earn or spawn while the player decides.
    timeScaleBefore_ = game.timeScale;
    game.timeScale = 0;
  }
  open_ = true;
}

void LoadProblemPanel::Close() {
  // Refused while a choice is waiting, because this path does not restore the time scale.
  if (!open_ || OffersChoice()) return;
  Show(false);
  open_ = false;
  game.sounds.Sound0();
}

void LoadProblemPanel::NewGame() {
  if (!OffersChoice()) return;
  game.timeScale = timeScaleBefore_;
  game.saveLoad.NewGameAfterFailedLoad();  // opens the privacy consent, as every new game does
  Show(false);
  open_ = false;
}

void LoadProblemPanel::Quit() {
  if (!OffersChoice()) return;
  game.Quit();
}

}  // namespace halvane
