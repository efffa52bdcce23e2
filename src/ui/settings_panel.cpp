// The settings panel with its toggles, and the panels inside it: zoom, max balls, language, help, credits.
#include <algorithm>
#include <iterator>

#include "game/game.h"
#include "platform/assets.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Builds the settings card and the zoom, max balls, language, help and credits cards that open
// from it. Each modal card's parent is the node that is later shown or hidden, so the panel
// members store card.parent and not the card. Labels created with an empty string are filled by
// the open or update methods further down, which use the node pointers stored here. Positions with
// anchor {0, 0.5f} are measured from the top edge, so y falls as content is added; with {0, -0.5f}
// they count up from the bottom.
void UIManager::BuildSettingsPanels() {
  Node& card = BuildModal("settingsCard", {940, 1500}, Term("ui.settings"), [this] { SettingsPanelClose(); });
  settingsPanel = card.parent;
  // One row of the toggle table. A row holds what differs between the toggles, so adding an entry
  // also adds its button, icon, label and check mark.
  struct Toggle {
    const char* key;
    uint32_t glyph;
    std::function<void()> action;
    // Address of the UIManager member that receives the check mark node. SettingsPanelUpdate later
    // shows or hides the mark through that member.
    Node** check;
  };
  Toggle toggles[] = {
      {"ui.batterySaver", style::icon::kBattery, [this] { game.saveLoad.ChangeFrameRate(); }, &batterySaverCheckMarkObject},
      {"ui.notifications", style::icon::kNotifications, [this] { NotificationsToggle(); }, &notificationsCheckMarkObject},
      {"ui.sciNotation", style::icon::kFunctions, [this] { SciNotationChange(); }, &sciNotationCheck},
      {"ui.music", style::icon::kMusic, [this] { game.music.MuteMusic(); }, &musicCheckMarkObject},
      {"ui.sound", style::icon::kVolume, [this] { game.sounds.MuteSound(); }, &soundCheckMarkObject},
  };
  // The rows step down by 128 for a height of 112, which leaves 16 between them: -180, -308, -436,
  // -564, -692. After the fifth row y stands at -820, and the links continue from there.
  float y = -180;
  int k = 0;
  for (auto& t : toggles) {
    std::string n = std::to_string(k++);
    Node& row = ui_.Button("settingsToggle" + n, &card, {0, y}, {820, 112}, style::kRow, Rgb(0x222648), 28, t.action,
                           {0, 0.5f});
    row.outlineColor = style::kRowEdge;
    row.outlineWidth = 3;
    ui_.Icon("settingsToggleIcon" + n, &row, {-350, 0}, t.glyph, 52, style::kMuted);
    ui_.Label("settingsToggleLabel" + n, &row, {-40, 0}, {520, 70}, Term(t.key), 38, style::kText, TextAlign::Left);
    Node& box = ui_.Panel("settingsToggleBox" + n, &row, {340, 0}, {76, 76}, Rgb(0x12152F), 20);
    box.outlineColor = Rgb(0x4A5290);
    box.outlineWidth = 3;
    // The box and the mark give up raycasts so that the row button around them stays the tap
    // target over its full width.
    box.raycast = false;
    // The mark is a child of the box and carries the check icon as its own child, so showing or
    // hiding this one node switches the whole check.
    Node& mark = ui_.Panel("settingsToggleCheck" + n, &box, {0, 0}, {76, 76}, style::kCheck, 20, style::kBuyBottom);
    mark.raycast = false;
    ui_.Icon("settingsToggleCheckIcon" + n, &mark, {0, 0}, style::icon::kCheck, 58, style::kText);
    *t.check = &mark;
    y -= 128;
  }
  // One entry of the link grid. A link only opens something and has no state to display, so unlike
  // Toggle it needs no check mark slot.
  struct Link {
    const char* key;
    uint32_t glyph;
    std::function<void()> action;
  };
  Link links[] = {{"ui.zoom", style::icon::kZoom, [this] { ZoomPanelOpen(); }},
                  {"ui.maxBalls", style::icon::kBubbles, [this] { DestroyAllPanelOpen(); }},
                  {"ui.language", style::icon::kLanguage, [this] { LanguagePanelOpen(); }},
                  {"ui.help", style::icon::kHelp, [this] { HelpPanelOpen(); }},
                  {"ui.credits", style::icon::kInfo, [this] { CreditsPanelOpen(); }},
                  {"ui.console", style::icon::kCode, [this] { DebugConsoleStart(); }}};
  y -= 16;
  // The bound 6 has to match the number of entries in links; a new link needs both changed.
  for (int i = 0; i < 6; ++i) {
    // Even entries go left and odd ones right. y moves only after an odd entry, so a pair shares a
    // line: from -836 the lines are -836, -964 and -1092, and y ends at -1220. An odd number of
    // links would leave y on the last line, and the frame cap row would overlap it.
    float x = i % 2 == 0 ? -208 : 208;
    Node& b = ui_.Button("settingsLink" + std::to_string(i), &card, {x, y}, {400, 110}, Rgb(0x3B4272), Rgb(0x2C3260), 30,
                         links[i].action, {0, 0.5f});
    ui_.Icon("settingsLinkIcon" + std::to_string(i), &b, {-150, 0}, links[i].glyph, 48, style::kText);
    ui_.Label("settingsLinkLabel" + std::to_string(i), &b, {30, 0}, {300, 70}, Term(links[i].key), 36, style::kText,
              TextAlign::Center, FontStyle::Bold);
    if (i % 2 == 1) y -= 128;
  }
  // Frame cap: how often the window draws; the game itself runs the same at any rate.
  y -= 10;
  ui_.Label("frameCapLabel", &card, {-270, y}, {280, 60}, Term("ui.frameCap"), 36, style::kText, TextAlign::Left,
            FontStyle::Bold, {0, 0.5f});
  for (int i = 0; i < kFrameCapChoices; ++i) {
    std::string n = std::to_string(i);
    // The callback captures its own copy of the text, because this variable is gone by the time
    // the button is tapped.
    std::string value = kFrameCapValues[i];
    // The buttons are 110 wide and 120 apart, so 10 remains between them: x is -5, 115, 235 and so
    // on.
    Node& b = ui_.Button("frameCapButton" + n, &card, {-5 + 120.f * i, y}, {110, 96}, Rgb(0x3B4272), Rgb(0x2C3260), 26,
                         [this, value] { FrameCapSet(value); }, {0, 0.5f});
    // Each button gets the outline colour now, but FrameCapShow decides by the width which one
    // displays it.
    b.outlineColor = style::kCheck;
    ui_.Label("frameCapButtonLabel" + n, &b, {0, 0}, {104, 60}, Term(std::string("ui.frameCap.") + kFrameCapValues[i]),
              30, style::kText, TextAlign::Center, FontStyle::Bold);
    frameCapButton[i] = &b;
  }
  // Stays empty until SettingsPanelOpen writes the player id. This line and the version line below
  // it hang from the bottom edge, so they don't move when rows are added above.
  playerIDText = &ui_.Label("playerIDText", &card, {0, 110}, {800, 44}, "", 30, style::kMuted, TextAlign::Center,
                            FontStyle::Regular, {0, -0.5f});
  versionNumberText = &ui_.Label("versionNumberText", &card, {0, 60}, {800, 44}, "", 30, style::kMuted,
                                 TextAlign::Center, FontStyle::Regular, {0, -0.5f});

  // Zoom: the four camera zoom levels.
  Node& zoom = BuildModal("zoomCard", {860, 760}, Term("ui.zoomTitle"), [this] { ZoomPanelClose(); });
  zoomPanel = zoom.parent;
  const char* zoomNames[4] = {"1", "2", "3", "4"};
  for (int i = 0; i < 4; ++i) {
    // Two by two grid: levels 1 and 2 on the upper line, 3 and 4 on the lower one.
    float x = i % 2 == 0 ? -200 : 200;
    float yy = i < 2 ? -260 : -480;
    // Captures i by value, since the tap comes long after the loop has ended. Index 0 stands for
    // level 1, and the last branch takes index 3.
    std::function<void()> fn = [this, i] {
      if (i == 0) game.main.CameraZoom1();
      else if (i == 1) game.main.CameraZoom2();
      else if (i == 2) game.main.CameraZoom3();
      else game.main.CameraZoom4();
    };
    Node& b = ui_.Button("zoomButton" + std::to_string(i), &zoom, {x, yy}, {360, 180}, Rgb(0x3B4272), Rgb(0x2C3260), 36,
                         fn, {0, 0.5f});
    // The icon grows with the level: 60, 70, 80 and 90.
    ui_.Icon("zoomButtonIcon" + std::to_string(i), &b, {0, 30}, style::icon::kZoom, 60 + 10.f * i, style::kText);
    ui_.Label("zoomButtonLabel" + std::to_string(i), &b, {0, -50}, {340, 50}, Term("ui.zoomLevel") + " " + zoomNames[i],
              34, style::kText, TextAlign::Center, FontStyle::Bold);
  }

  // Max balls and the clear-playfield button.
  Node& balls = BuildModal("destroyAllCard", {860, 900}, Term("ui.maxBalls"), [this] { DestroyAllPanelClose(); });
  destroyAllPanel = balls.parent;
  // Filled by DestroyAllPanelUpdate, as is the maximum inside the stepper below.
  destroyBallsCurrentBallsText = &ui_.Label("destroyBallsCurrentBallsText", &balls, {0, -200}, {760, 60}, "", 40,
                                            style::kText, TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  Node& stepper = ui_.Panel("maxBallsStepper", &balls, {0, -340}, {720, 140}, style::kRow, 34, {0, 0, 0, 0}, {0, 0.5f});
  Node& down = ui_.Button("maxBallsDown", &stepper, {-280, 0}, {120, 110}, Rgb(0x3B4272), Rgb(0x2C3260), 30,
                          [this] { MaxBallsDown(); });
  ui_.Icon("maxBallsDownIcon", &down, {0, 0}, style::icon::kRemove, 64, style::kText);
  Node& up = ui_.Button("maxBallsUp", &stepper, {280, 0}, {120, 110}, Rgb(0x3B4272), Rgb(0x2C3260), 30,
                        [this] { MaxBallsUp(); });
  ui_.Icon("maxBallsUpIcon", &up, {0, 0}, style::icon::kAdd, 64, style::kText);
  destroyBallMaxBallsText = &ui_.Label("destroyBallMaxBallsText", &stepper, {0, 0}, {420, 70}, "", 42, style::kCash,
                                       TextAlign::Center, FontStyle::Bold);
  ui_.Label("clearPlayfieldNote", &balls, {0, -480}, {760, 100}, Term("ui.clearPlayfieldNote"), 32, style::kMuted,
            TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  // The tap doesn't refresh the ball count itself; the routine that runs while the panel is open
  // picks up the new number on its next pass.
  Node& clear = ui_.Button("destroyAllBallsButton", &balls, {0, 120}, {560, 120}, style::kDanger, Rgb(0xB8294D), 34,
                           [this] { game.main.DestroyAllBalls(); }, {0, -0.5f});
  ui_.Icon("destroyAllIcon", &clear, {-220, 0}, style::icon::kDelete, 56, style::kText);
  ui_.Label("destroyAllLabel", &clear, {30, 0}, {440, 80}, Term("ui.clearPlayfield"), 42, style::kText,
            TextAlign::Center, FontStyle::Bold);

  // Language: the languages the table offers.
  Node& lang = BuildModal("languageCard", {860, 900}, Term("ui.language"), [this] { LanguagePanelClose(); });
  LanguagePanel = lang.parent;
  float ly = -200;
  int li = 0;
  for (const auto& l : localization.Languages()) {
    // The tap callback keeps a copy of the code, so it doesn't depend on the language entry that l
    // refers to.
    std::string code = l.code;
    Node& b = ui_.Button("languageButton" + std::to_string(li++), &lang, {0, ly}, {700, 110}, style::kRow, Rgb(0x222648),
                         28, [this, code] { LanguageSelect(code); }, {0, 0.5f});
    b.outlineColor = style::kCheck;
    b.outlineWidth = 4;
    ui_.Icon("languageIcon" + code, &b, {-290, 0}, style::icon::kLanguage, 48, style::kMuted);
    ui_.Label("languageName" + code, &b, {0, 0}, {440, 70}, l.name, 40, style::kText, TextAlign::Center, FontStyle::Bold);
    ui_.Icon("languageCheck" + code, &b, {290, 0}, style::icon::kCheck, 52, style::kCheck);
    ly -= 130;
  }

  // Help and credits: fixed texts.
  Node& help = BuildModal("helpCard", {900, 1320}, Term("ui.help"), [this] { HelpPanelClose(); });
  helpPanel = help.parent;
  ui_.Label("helpText", &help, {0, -40}, {780, 1100}, Term("ui.helpText"), 36, style::kText, TextAlign::Left);
  Node& credits = BuildModal("creditsCard", {900, 1200}, Term("ui.credits"), [this] { CreditsPanelClose(); });
  creditsPanel = credits.parent;
  ui_.Image("creditsLogo", &credits, {0, -230}, {180, 180}, "ball", Rgb(0x4CC9F0), {0, 0.5f});
  ui_.Label("creditsText", &credits, {0, -110}, {780, 760}, Term("ui.creditsText"), 34, style::kText,
            TextAlign::Center);
}

// CloseAll comes first, so that nothing it closes or resets can undo the flags set afterwards. The
// check marks and the version are read afresh on each opening, because the settings may have
// changed elsewhere since the last one.
void UIManager::SettingsPanelOpen() {
  CloseAll();
  SetPanelShown(settingsPanel, true);
  settingsPanelOpenBool = true;
  menuOpen = true;
  SettingsPanelUpdate();
  if (playerIDText) playerIDText->text = Term("289") + " " + PlayerId();
  game.sounds.Sound0();
  // A run left over from an earlier opening is stopped first, so quick reopening never has two of
  // them waiting. SettingsPanelClose leaves the routine running; all it does is write one label.
  game.routines.Stop(settingsPanelDelayRoutine);
  settingsPanelDelayRoutine = game.routines.Start(SettingsPanelDelay(), "SettingsPanelDelay");
}

// Writes the id a second time after the wait, so the label then carries what PlayerId() returns at
// that moment.
Routine UIManager::SettingsPanelDelay() {
  co_await Wait(2);
  if (playerIDText) playerIDText->text = "Player ID: " + PlayerId();
}

// Copies the current state into the panel and changes no setting. Music, sound and notifications
// are stored as "off" flags and are negated here, while battery saver and scientific notation are
// stored as "on" flags and are used directly.
void UIManager::SettingsPanelUpdate() {
  if (versionNumberText) versionNumberText->text = "v" + game.platform.settings.appVersion;
  if (musicCheckMarkObject) musicCheckMarkObject->Show(!game.music.musicMutedBool);
  if (soundCheckMarkObject) soundCheckMarkObject->Show(!game.sounds.soundMutedBool);
  if (batterySaverCheckMarkObject) batterySaverCheckMarkObject->Show(game.saveLoad.batterySaverBool);
  // notificationsOff is dereferenced without a test, unlike the nodes, so it has to be set before
  // the panel is first opened.
  if (notificationsCheckMarkObject) notificationsCheckMarkObject->Show(!*notificationsOff);
  if (sciNotationCheck) sciNotationCheck->Show(sciNotationBool);
  FrameCapShow();
}

// The value is written to the preferences before FrameCapShow runs, because that method reads the
// choice back from there and takes no argument.
void UIManager::FrameCapSet(const std::string& value) {
  game.sounds.Sound0();
  game.platform.prefs.SetString(kFrameCapPref, value);
  FrameCapShow();
}

// The chosen cap carries an outline; an unknown stored value reads as the default.
void UIManager::FrameCapShow() {
  std::string current = game.platform.prefs.GetString(kFrameCapPref, kFrameCapValues[0]);
  bool known = std::find(std::begin(kFrameCapValues), std::end(kFrameCapValues), current) != std::end(kFrameCapValues);
  // Only the display falls back to the first value; the stored text stays as it is until a button
  // is tapped.
  if (!known) current = kFrameCapValues[0];
  for (int i = 0; i < kFrameCapChoices; ++i)
    if (frameCapButton[i]) frameCapButton[i]->outlineWidth = current == kFrameCapValues[i] ? 5.f : 0.f;
}

// Clears menuOpen along with the panel's own flag. The panels opened from the settings leave
// menuOpen alone, so closing one of them returns to settings that still count as an open menu.
void UIManager::SettingsPanelClose() {
  SetPanelShown(settingsPanel, false);
  settingsPanelOpenBool = false;
  menuOpen = false;
  game.sounds.Sound0();
}

// Flips the value behind the pointer and then the mark, which shows the opposite because the flag
// means "off".
void UIManager::NotificationsToggle() {
  *notificationsOff = !*notificationsOff;
  if (notificationsCheckMarkObject) notificationsCheckMarkObject->Show(!*notificationsOff);
}

void UIManager::SciNotationChange() {
  sciNotationBool = !sciNotationBool;
  if (sciNotationCheck) sciNotationCheck->Show(sciNotationBool);
  // Rewrites the cash display at once, so that it doesn't keep the old notation until the next
  // change.
  CashUpdate();
}

void UIManager::LanguagePanelOpen() {
  SetPanelShown(LanguagePanel, true);
  game.sounds.Sound0();
}
// Calls the cardNames hook on each close, whether or not another language was picked; an empty
// hook is skipped.
void UIManager::LanguagePanelClose() {
  SetPanelShown(LanguagePanel, false);
  if (foreign.cardNames) foreign.cardNames();
  game.sounds.Sound0();
}
// Tapping the current language only plays the sound and avoids loading the table again. The panel
// stays open after a choice.
void UIManager::LanguageSelect(const std::string& code) {
  game.sounds.Sound0();
  if (code != localization.Current()) localization.Load(AssetsDir() + "/localization", code);
}

// Help, zoom, credits and stats follow one pattern: show or hide the node, keep the matching flag
// in step, play the sound.
void UIManager::HelpPanelOpen() {
  SetPanelShown(helpPanel, true);
  helpPanelOpenBool = true;
  game.sounds.Sound0();
}
void UIManager::HelpPanelClose() {
  SetPanelShown(helpPanel, false);
  helpPanelOpenBool = false;
  game.sounds.Sound0();
}
void UIManager::ZoomPanelOpen() {
  SetPanelShown(zoomPanel, true);
  zoomPanelOpenBool = true;
  game.sounds.Sound0();
}
void UIManager::ZoomPanelClose() {
  SetPanelShown(zoomPanel, false);
  zoomPanelOpenBool = false;
  game.sounds.Sound0();
}
void UIManager::CreditsPanelOpen() {
  SetPanelShown(creditsPanel, true);
  creditsPanelOpenBool = true;
  game.sounds.Sound0();
}
void UIManager::CreditsPanelClose() {
  SetPanelShown(creditsPanel, false);
  creditsPanelOpenBool = false;
  game.sounds.Sound0();
}
void UIManager::StatsPanelOpen() {
  SetPanelShown(statsPanel, true);
  statsPanelOpenBool = true;
  game.sounds.Sound0();
}
void UIManager::StatsPanelClose() {
  SetPanelShown(statsPanel, false);
  statsPanelOpenBool = false;
  game.sounds.Sound0();
}
void UIManager::OtherGamesPanelOpen() {
  SetPanelShown(otherGamesPanel, true);
  otherGamesPanelOpenBool = true;
  game.sounds.Sound0();
}
// Closes without a sound, unlike the other simple panels above.
void UIManager::OtherGamesPanelClose() {
  SetPanelShown(otherGamesPanel, false);
  otherGamesPanelOpenBool = false;
}

// The flag must be true before the routine starts, since its loop tests the flag first and would
// otherwise end at once. The old routine is stopped because closing only clears the flag:
// reopening during its wait would let the old loop carry on beside the new one.
void UIManager::DestroyAllPanelOpen() {
  SetPanelShown(destroyAllPanel, true);
  destroyAllPanelOpenBool = true;
  game.routines.Stop(destroyAllPanelRoutine);
  destroyAllPanelRoutine = game.routines.Start(DestroyAllPanelUpdateFunction(), "DestroyAllPanelUpdateFunction");
  game.sounds.Sound0();
}

// Updates before it waits, so the labels are filled on the first pass. After a close the loop ends
// when its current wait is over.
Routine UIManager::DestroyAllPanelUpdateFunction() {
  while (destroyAllPanelOpenBool) {
    DestroyAllPanelUpdate();
    co_await Wait(1);
  }
}

void UIManager::DestroyAllPanelUpdate() {
  if (destroyBallsCurrentBallsText)
    destroyBallsCurrentBallsText->text = Term("106") + ": " + std::to_string(game.main.ballsOnScreen);
  if (destroyBallMaxBallsText)
    destroyBallMaxBallsText->text = Term("107") + ": " + std::to_string(game.main.maxBallsOnScreen);
}

void UIManager::DestroyAllPanelClose() {
  SetPanelShown(destroyAllPanel, false);
  destroyAllPanelOpenBool = false;
}

// Raises the limit by 25 up to 1200. A value off the grid can overshoot, for example 1190 becomes
// 1215, and MaxBallsCheck brings it back to 1200. The labels are refreshed last, so they show the
// corrected value without waiting for the routine.
void UIManager::MaxBallsUp() {
  game.sounds.Sound0();
  if (game.main.maxBallsOnScreen < 1200) game.main.maxBallsOnScreen += 25;
  MaxBallsCheck();
  DestroyAllPanelUpdate();
}

// Mirror of MaxBallsUp with 600 as the floor: 610 drops to 585 and is then raised to 600.
void UIManager::MaxBallsDown() {
  game.sounds.Sound0();
  if (game.main.maxBallsOnScreen > 600) game.main.maxBallsOnScreen -= 25;
  MaxBallsCheck();
  DestroyAllPanelUpdate();
}

// Forces the limit into 600 to 1200 from either side, so a value far outside, such as 300, is also
// corrected on the first tap of either button.
void UIManager::MaxBallsCheck() { game.main.maxBallsOnScreen = std::clamp(game.main.maxBallsOnScreen, 600, 1200); }

}  // namespace halvane
