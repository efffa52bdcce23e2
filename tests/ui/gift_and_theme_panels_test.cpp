// The daily gift, the gift code field, the theme panel and the new-theme pop-up, pressed with the pointer
// and typed into as a player would.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/screen_fixture.h"

namespace halvane::test {
namespace {

// Adds to the screen fixture what the gift tests need: a gift that is due, and typing and key
// presses that each run their own frames.
struct GiftPanels : Screen {
  DailyGift& gift = game.dailyGift;
  // Makes a gift due and returns the gem balance to compare against. The last gift is dated three
  // days before the old clock, and only then is the clock set. At 10:00 the day has hours left, so
  // the few seconds a test runs cannot cross midnight and make a second gift due.
  int DueGift() {
    game.main.ballTimeLevel[1] = 2;
    gift.lastGiftDate = game.Now().AddDays(-3);
    tg.session.platform.clock.Set(DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local));
    Seconds(2.1);
    return game.main.gems;
  }
  void Type(const std::string& text) {
    game.scene.keyboard.typed = text;
    Frames();
  }
  // Writes both flags on each call, so a key left set by an earlier call cannot be pressed along
  // with the one asked for.
  void Key(bool enter, bool backspace) {
    game.scene.keyboard.enter = enter;
    game.scene.keyboard.backspace = backspace;
    Frames();
  }
};

TEST_F(GiftPanels, TheGiftIconOpensTheGiftAndClaimPaysTenGems) {
  const int gems = DueGift();
  ASSERT_TRUE(ui.topIconDailyGift->shown);
  Click(*ui.topIconDailyGift);
  ASSERT_TRUE(ui.dailyGift.IsOpen());
  EXPECT_EQ(ui.dailyGift.dailyGiftGemText->text, "10");
  Click(*ui.dailyGift.dailyGiftClaimButton);
  Frames();
  EXPECT_EQ(game.main.gems, gems + 10);
  EXPECT_EQ(ui.gemText->text, std::to_string(gems + 10));
  EXPECT_FALSE(ui.dailyGift.IsOpen());
  EXPECT_FALSE(ui.topIconDailyGift->shown);
  // The same 2.1 s that brought the icon out in DueGift, run again to show that it does not return
  // on the day of the claim.
  Seconds(2.1);
  EXPECT_FALSE(ui.topIconDailyGift->shown) << "claimed today";
}

// Leaving with Back must not count as a claim: no gems are paid, and the icon is there after
// another 2.1 s.
TEST_F(GiftPanels, BackClosesTheGiftUnpaidAndItComesBack) {
  const int gems = DueGift();
  Click(*ui.topIconDailyGift);
  ASSERT_TRUE(ui.dailyGift.IsOpen());
  Back();
  EXPECT_FALSE(ui.dailyGift.IsOpen());
  EXPECT_FALSE(ui.exit.openBool);
  EXPECT_EQ(game.main.gems, gems);
  Seconds(2.1);
  EXPECT_TRUE(ui.topIconDailyGift->shown);
}

TEST_F(GiftPanels, ACodeTypedIntoTheFieldFromSettingsPaysOnce) {
  game.main.gems = 0;
  ui.settings.Open();
  Frames();
  // The link is found by its number, and its label is checked before the click, so a reordered
  // settings list is reported here instead of opening a different panel.
  Node* opener = game.scene.Find("settingsLink7");
  ASSERT_NE(opener, nullptr);
  ASSERT_EQ(game.scene.Find("settingsLinkLabel7")->text, ui.Term("ui.giftCode"));
  Click(*opener);
  ASSERT_TRUE(ui.codes.IsOpen());
  EXPECT_TRUE(game.scene.keyboard.textWanted);
  const std::string code = game.codes.table.giftCodes[13].code;
  // The code goes in by two pieces, with a blank in front and a wrong 9 behind. The backspace
  // removes the 9, but the blank stays in the field, and the code is still accepted with it. The
  // underscore in the expected text is added by the field.
  Type(" " + code.substr(0, 3));
  Type(code.substr(3) + "9");
  Key(false, true);  // the 9 goes
  EXPECT_EQ(ui.codes.codeField->text, " " + code + "_");
  Click(*ui.codes.codeEnterButton);
  EXPECT_EQ(game.main.gems, 50);
  EXPECT_EQ(ui.codes.codeAnswer->text, game.Term("ui.codeGranted") + " 50 " + game.Term("ui.codeGems"));
  // The same code a second time, now by Enter instead of the button: the balance stays at 50 and
  // the answer changes.
  Key(true, false);  // Enter again
  EXPECT_EQ(game.main.gems, 50);
  EXPECT_EQ(ui.codes.codeAnswer->text, game.Term("ui.codeUsed"));

  // A long paste stops at the field's length.
  for (int i = 0; i < 10; ++i) Key(false, true);
  Type(std::string(10000, '5'));
  // The length is exactly the limit, so the excess is cut off; a paste refused as a whole would
  // fail here.
  EXPECT_EQ(game.codes.code.size(), kCodeMaxLength);
  Key(true, false);
  EXPECT_EQ(ui.codes.codeAnswer->text, game.Term("ui.codeUnknown"));

  Back();
  EXPECT_FALSE(ui.codes.IsOpen());
  EXPECT_TRUE(ui.settings.IsOpen()) << "back closes the field first, then settings";
  EXPECT_FALSE(game.scene.keyboard.textWanted);
}

struct ThemePanels : Screen {
  Themes& themes = game.themes;
  // The stage flag is written directly, so the bottom bar is told to check again before its button
  // is clicked. The click is an ordinary one and would do nothing on a button that is not
  // available.
  void OpenBoosts() {
    game.stage.stageUnlocked[1] = true;
    ui.bottomBar.AvailabilityCheck();
    Frames(2);
    Click(*ui.bottomBar.buttons[3]);
    ASSERT_TRUE(ui.boost.IsOpen());
  }
};

TEST_F(ThemePanels, FromTheBoostPanelAnUnlockedLookIsPickedAndALockedOneIsNot) {
  game.challenge.bestChallengeValue = 1e15;  // themes 1 only: 1e15 itself does not beat theme 2
  themes.CheckForThemeUnlock();
  OpenBoosts();
  Click(*ui.theme.boostPanelThemeButton);
  ASSERT_TRUE(ui.theme.IsOpen());
  EXPECT_TRUE(themes.themePanelOpenedOnceBool);
  EXPECT_FALSE(ui.theme.lockPanel[0]->shown);
  EXPECT_FALSE(ui.theme.lockPanel[1]->shown);
  EXPECT_TRUE(ui.theme.lockPanel[2]->shown);
  EXPECT_EQ(ui.theme.lockPanelText[2]->text, ui.Term("297") + " " + ui.Money(1e15) + " " + ui.Term("298"));
  EXPECT_EQ(ui.theme.themeNameText[1]->text, "SWEETIE");

  // Kept to show that picking a look leaves the balances alone.
  const double cash = game.main.cash;
  const int gems = game.main.gems;
  Click(*ui.theme.themeButton[2]);
  EXPECT_EQ(themes.themeActive, 0) << "a locked look is not applied";
  Click(*ui.theme.themeButton[1]);
  EXPECT_EQ(themes.themeActive, 1);
  EXPECT_TRUE(ui.theme.themeActiveMark[1]->shown);
  EXPECT_FALSE(ui.theme.themeActiveMark[0]->shown);
  // One colour channel of one ball is compared with the palette of theme 1, as a sign that the
  // look has reached the game and not just the panel's mark.
  EXPECT_EQ(game.main.ballColor[0].r, themes.ballColor1[0].r);
  EXPECT_EQ(game.main.cash, cash) << "only the look changes";
  EXPECT_EQ(game.main.gems, gems);

  Back();
  EXPECT_FALSE(ui.theme.IsOpen());
  EXPECT_TRUE(ui.boost.IsOpen()) << "back closes the theme panel over the boost panel first";
  Back();
  EXPECT_FALSE(ui.boost.IsOpen());
}

// Unlike the way in from the boost panel, where Back takes one panel at a time, a single Back here
// closes both.
TEST_F(ThemePanels, FromSettingsTheThemePanelClosesWithSettingsOnOneBack) {
  ui.settings.Open();
  Frames();
  Node* opener = game.scene.Find("settingsLink6");
  ASSERT_NE(opener, nullptr);
  ASSERT_EQ(game.scene.Find("settingsLinkLabel6")->text, ui.Term("ui.themes"));
  Click(*opener);
  ASSERT_TRUE(ui.theme.IsOpen());
  Back();
  EXPECT_FALSE(ui.theme.IsOpen());
  EXPECT_FALSE(ui.settings.IsOpen());
}

TEST_F(ThemePanels, AnUnlockAnnouncesTheThemeForSixSecondsWithItsArrows) {
  // 1e40 is above 1e9, 1e15, 1e24 and 1e33 but below 1e42, so four themes unlock in one check, and
  // the pop-up carries a single name.
  game.challenge.bestChallengeValue = 1e40;
  themes.CheckForThemeUnlock();
  Frames();
  ASSERT_TRUE(ui.newThemePopUp.IsOpen());
  EXPECT_EQ(ui.newThemePopUp.newThemePopUpNameText->text, "DARK NEON");
  EXPECT_TRUE(ui.newThemePopUp.tutorialArrow1->shown);
  EXPECT_TRUE(ui.theme.tutorialArrow2->shown);
  // 5.9 s and then 0.2 s more bracket the six seconds: still open just before, gone just after.
  Seconds(5.9);
  EXPECT_TRUE(ui.newThemePopUp.IsOpen());
  Seconds(0.2);
  EXPECT_FALSE(ui.newThemePopUp.IsOpen());

  // The next one is closed with its button; opening the theme panel puts the arrows away for good.
  game.challenge.bestChallengeValue = 1e43;
  // 1e43 passes only one further value, 1e42, so this pop-up is for one new theme.
  themes.CheckForThemeUnlock();
  Frames();
  ASSERT_TRUE(ui.newThemePopUp.IsOpen());
  EXPECT_EQ(ui.newThemePopUp.newThemePopUpNameText->text, "PEAR");
  Node* ok = game.scene.Find("newThemePopUpClose");
  ASSERT_NE(ok, nullptr);
  Click(*ok);
  EXPECT_FALSE(ui.newThemePopUp.IsOpen());
  OpenBoosts();
  // The two arrows go in turn: the first once the boost panel is open, the second once the theme
  // panel is.
  EXPECT_FALSE(ui.newThemePopUp.tutorialArrow1->shown) << "the boost panel was opened";
  Click(*ui.theme.boostPanelThemeButton);
  EXPECT_FALSE(ui.theme.tutorialArrow2->shown);
  // 1e55 passes the last value, 1e54. The pop-up must still come, but its arrow must not.
  game.challenge.bestChallengeValue = 1e55;
  themes.CheckForThemeUnlock();
  Frames();
  EXPECT_TRUE(ui.newThemePopUp.IsOpen());
  EXPECT_FALSE(ui.newThemePopUp.tutorialArrow1->shown) << "the theme panel has been opened once";
}

// Pins the comparison as strictly greater. The loop starts at 1 because theme 0 has the value 0
// and needs no unlocking.
TEST(ThemeUnlockBoundaries, EachThemeNeedsMoreThanItsValue) {
  const double values[kThemeCount] = {0, 1e9, 1e15, 1e24, 1e33, 1e42, 1e54};
  for (int i = 1; i < kThemeCount; ++i) {
    for (bool above : {false, true}) {
      // A new game for each case, so that an unlock from an earlier one cannot carry over.
      TestGame t;
      Themes& th = t.game.themes;
      // nextafter gives the smallest double above the value, the tightest test there is between
      // equal and greater.
      t.game.challenge.bestChallengeValue = above ? std::nextafter(values[i], 1e300) : values[i];
      th.CheckForThemeUnlock();
      EXPECT_EQ(th.themeUnlockedBool[i], above) << i << (above ? " just above" : " exactly");
      // The values rise, so reaching one means the one before is already beaten: at exactly 1e15,
      // theme 2 is locked and theme 1 is open.
      EXPECT_EQ(th.themeUnlockedBool[i - 1], true) << i;
      if (i + 1 < kThemeCount) {
        EXPECT_FALSE(th.themeUnlockedBool[i + 1]) << i;
      }
    }
  }
}

}  // namespace
}  // namespace halvane::test
