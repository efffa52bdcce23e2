// The two questions over the prestige panel: prestige now, or prestige with the reward twice for gems.
#include "ui/panels/prestige_confirm_panels.h"

#include "game/game.h"
#include "ui/panels/prestige_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {

// The question's two answers: keep the world, or go on with the prestige.
Node& Answers(Widgets& w, Node& card, const std::string& name, const std::string& cancelText,
              const std::string& confirmText, Color confirmTop, Color confirmBottom, std::function<void()> cancel,
              std::function<void()> confirm) {
  // Only the confirm button is returned, because the callers enable and disable it in Update;
  // nothing changes the cancel button after this.
  w.TextButton(name + "Cancel", &card, {-190, 110}, {340, 130}, Rgb(0x3B4272), Rgb(0x2C3260), cancelText, 40,
               std::move(cancel), {0, -0.5f});
  return w.TextButton(name + "Confirm", &card, {190, 110}, {340, 130}, confirmTop, confirmBottom, confirmText, 40,
                      std::move(confirm), {0, -0.5f});
}

}  // namespace

void PrestigeAreYouSurePanel::Build() {
  Node& card = ui.BuildModal("prestigeAreYouSureCard", {860, 760}, ui.Term("ui.prestigeAreYouSure"), [this] { Close(); });
  root = card.parent;
  w.Label("prestigeAreYouSureText", &card, {0, -250}, {760, 200}, ui.Term("ui.prestigeAreYouSureText"), 34,
          style::kMuted, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  w.Icon("prestigeAreYouSureIcon", &card, {0, -410}, style::icon::kStar, 80, style::kPrestige, {0, 0.5f});
  prestigeAreYouSureRewardText = &w.Label("prestigeAreYouSureRewardText", &card, {0, -490}, {760, 70}, "", 52,
                                          style::kCheck, TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  // The button calls this panel's Confirm and not PrestigeStart directly, so the conditions are
  // tested at the moment of the press.
  prestigeAreYouSureConfirmButton =
      &Answers(w, card, "prestigeAreYouSure", ui.Term("ui.cancel"), ui.Term("ui.prestigeNow"), style::kPrestige,
               style::kPrestigeBottom, [this] { Close(); }, [this] { Confirm(); });
}

// The flag lives in game.prestige and not in the panel; Open and Close write it there.
bool PrestigeAreYouSurePanel::IsOpen() const { return game.prestige.prestigeAreYouSurePanelOpenBool; }

void PrestigeAreYouSurePanel::Open() {
  game.prestige.CalculatePrestigeReward();  // the reward confirmed is the one shown
  Show(true);
  game.prestige.prestigeAreYouSurePanelOpenBool = true;
  // Fills the figures at once. The other refresh of this question comes from
  // PrestigePanel::Update, which runs only every 2 seconds.
  Update();
  game.sounds.Sound0();
}

void PrestigeAreYouSurePanel::Close() {
  // Closing a question that is already closed does nothing, so the sound is not played again.
  if (!IsOpen()) return;
  Show(false);
  game.prestige.prestigeAreYouSurePanelOpenBool = false;
  game.sounds.Sound0();
}

void PrestigeAreYouSurePanel::Update() {
  const Prestige& p = game.prestige;
  // Before Build there is nothing to fill. This check covers the confirm button too, since Build
  // sets both.
  if (!prestigeAreYouSureRewardText) return;
  // Shows the bonus before and after a plain prestige: a bonus of 2 and a reward of 0.5 give 2 on
  // the left and 2.5 on the right.
  prestigeAreYouSureRewardText->text =
      "x" + BonusFigure(game, p.prestigeBonus) + "  \u2192  x" + BonusFigure(game, p.prestigeBonus + p.prestigeReward);
  // Tested on each refresh, because the offer may change while the question is open.
  prestigeAreYouSureConfirmButton->interactable = p.PrestigeOffered();
}

void PrestigeAreYouSurePanel::Confirm() {
  // A second click lands on a closed question in a new world: it must not prestige again.
  if (!IsOpen() || !game.prestige.PrestigeOffered()) return;
  game.prestige.PrestigeStart();
}

void DoublePrestigePanel::Build() {
  Node& card = ui.BuildModal("doublePrestigeCard", {860, 760}, ui.Term("ui.doublePrestige"), [this] { Close(); });
  root = card.parent;
  w.Label("doublePrestigeText", &card, {0, -230}, {760, 160}, ui.Term("ui.doublePrestigeText"), 34, style::kMuted,
          TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  doublePrestigeAmountText = &w.Label("doublePrestigeAmountText", &card, {0, -370}, {760, 80}, "", 60, style::kCheck,
                                      TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  Node& price = w.Panel("doublePrestigePrice", &card, {0, -480}, {260, 80}, Rgb(0x12163A), 40, {0, 0, 0, 0}, {0, 0.5f});
  price.outlineColor = Rgb(0x5EE7FF, 0.6f);
  price.outlineWidth = 3;
  w.Image("doublePrestigePriceGem", &price, {-60, 0}, {56, 56}, "gem", Rgb(0xFFFFFF)).raycast = false;
  doublePrestigeCostText =
      &w.Label("doublePrestigePriceText", &price, {30, 0}, {140, 60}, "", 42, style::kGem, TextAlign::Left, FontStyle::Bold);
  doublePrestigeConfirmButton =
      &Answers(w, card, "doublePrestige", ui.Term("ui.cancel"), ui.Term("ui.doublePrestigeConfirm"), style::kSpeed,
               style::kSpeedBottom, [this] { Close(); }, [this] { Confirm(); });
}

// Separate from the flag of the other question, so each panel tracks its own state.
bool DoublePrestigePanel::IsOpen() const { return game.prestige.doublePrestigePanelOpenBool; }

void DoublePrestigePanel::Open() {
  // Has to precede Update, which only doubles the stored reward and does not calculate it.
  game.prestige.CalculatePrestigeReward();
  Show(true);
  game.prestige.doublePrestigePanelOpenBool = true;
  Update();
  game.sounds.Sound0();
}

void DoublePrestigePanel::Close() {
  if (!IsOpen()) return;
  Show(false);
  game.prestige.doublePrestigePanelOpenBool = false;
  game.sounds.Sound0();
}

void DoublePrestigePanel::Update() {
  const Prestige& p = game.prestige;
  if (!doublePrestigeAmountText) return;
  // The doubling here is for display and leaves prestigeReward as it is: a reward of 3 is shown as
  // 6.
  doublePrestigeAmountText->text = "+ " + game.converter.GetNumberIntoString(2 * p.prestigeReward, true);
  doublePrestigeCostText->text = game.converter.GetNumberIntoString(kDoublePrestigeGems, false);
  // Enough gems are not sufficient, as a prestige must be on offer as well. When either fails, the
  // button is both disabled and faded to 0.45.
  const bool usable = p.DoublePrestigeAffordable() && p.PrestigeOffered();
  doublePrestigeConfirmButton->interactable = usable;
  doublePrestigeConfirmButton->alpha = usable ? 1.f : 0.45f;
}

void DoublePrestigePanel::Confirm() {
  // Tests everything afresh, because the button's state is only as recent as the last Update and
  // the gems may have been spent since. IsOpen turns away a press that arrives after the question
  // has closed.
  if (!IsOpen() || !game.prestige.DoublePrestigeAffordable() || !game.prestige.PrestigeOffered()) return;
  game.prestige.DoublePrestigeStart();
}

}  // namespace halvane
