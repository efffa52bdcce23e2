// The settings panel with its switches and the frame cap.
#include <algorithm>
#include <iterator>

#include "game/game.h"
#include "ui/panels/settings_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Builds the settings card once and afterwards redraws its state from the game's own objects. The
// switches keep no copy of their state here: a click changes the owning object, and Update, or the
// handler itself, shows or hides the check mark from what that object then holds. Open closes the
// other panels, redraws, asks the backend for the account and starts Delay, which writes the id
// line again later. The frame cap row combines two sources, the stored preference and the battery
// saver, and FrameCapShown decides between them.
void SettingsPanel::Build() {
  Node& card = ui.BuildModal("settingsCard", {940, 1760}, ui.Term("ui.settings"), [this] { Close(); });
  root = card.parent;
  // Each entry pairs a click action with the address of the member that will point to its check
  // mark, so one loop can build the rows and still fill the named fields that Update uses.
  struct Toggle {
    const char* key;
    uint32_t glyph;
    std::function<void()> action;
    Node** check;
  };
  Toggle toggles[] = {
      {"ui.batterySaver", style::icon::kBattery, [this] { game.saveLoad.ChangeFrameRate(); }, &batterySaverCheckMarkObject},
      {"ui.notifications", style::icon::kNotifications, [this] { NotificationsToggle(); }, &notificationsCheckMarkObject},
      {"ui.sciNotation", style::icon::kFunctions, [this] { SciNotationChange(); }, &sciNotationCheck},
      {"ui.music", style::icon::kMusic, [this] { game.music.MuteMusic(); }, &musicCheckMarkObject},
      {"ui.sound", style::icon::kVolume, [this] { game.sounds.MuteSound(); }, &soundCheckMarkObject},
  };
  float y = -180;
  int k = 0;
  for (auto& t : toggles) {
    std::string n = std::to_string(k++);
    Node& row = w.Button("settingsToggle" + n, &card, {0, y}, {820, 112}, style::kRow, Rgb(0x222648), 28, t.action,
                           {0, 0.5f});
    row.outlineColor = style::kRowEdge;
    row.outlineWidth = 3;
    w.Icon("settingsToggleIcon" + n, &row, {-350, 0}, t.glyph, 52, style::kMuted);
    w.Label("settingsToggleLabel" + n, &row, {-40, 0}, {520, 70}, ui.Term(t.key), 38, style::kText, TextAlign::Left);
    Node& box = w.Panel("settingsToggleBox" + n, &row, {340, 0}, {76, 76}, Rgb(0x12152F), 20);
    box.outlineColor = Rgb(0x4A5290);
    box.outlineWidth = 3;
    // The box and its mark lie on top of the row button; with raycast off they do not take the
    // click, so the whole row stays one target.
    box.raycast = false;
    Node& mark = w.Panel("settingsToggleCheck" + n, &box, {0, 0}, {76, 76}, style::kCheck, 20, style::kBuyBottom);
    mark.raycast = false;
    w.Icon("settingsToggleCheckIcon" + n, &mark, {0, 0}, style::icon::kCheck, 58, style::kText);
    *t.check = &mark;
    y -= 120;
  }
  struct Link {
    const char* key;
    uint32_t glyph;
    std::function<void()> action;
  };
  Link links[] = {{"ui.zoom", style::icon::kZoom, [this] { ui.zoom.Open(); }},
                  {"ui.maxBalls", style::icon::kBubbles, [this] { ui.destroyAll.Open(); }},
                  {"ui.language", style::icon::kLanguage, [this] { ui.language.Open(); }},
                  {"ui.help", style::icon::kHelp, [this] { ui.help.Open(); }},
                  {"ui.credits", style::icon::kInfo, [this] { ui.credits.Open(); }},
                  {"ui.console", style::icon::kCode, [this] { ui.console.Open(); }},
                  {"ui.themes", style::icon::kPalette, [this] { ui.theme.Open(); }},
                  {"ui.giftCode", style::icon::kGift, [this] { ui.codes.Open(); }},
                  {"ui.stats", style::icon::kBarChart, [this] { ui.stats.Open(); }},
                  {"ui.otherGames", style::icon::kStyle, [this] { ui.otherGames.Open(); }},
                  {"ui.leaderboard", style::icon::kStar, [this] { game.playfabMisc.LeaderboardPanelOpen(); }},
                  {"ui.community", style::icon::kEvent, [this] { ui.DiscordButton(); }}};
  // Five switch rows of 120 bring y from -180 to -780, and this gap starts the links at -792.
  y -= 12;
  for (int i = 0; i < static_cast<int>(std::size(links)); ++i) {
    float x = i % 2 == 0 ? -208 : 208;
    Node& b = w.Button("settingsLink" + std::to_string(i), &card, {x, y}, {400, 110}, Rgb(0x3B4272), Rgb(0x2C3260), 30,
                         links[i].action, {0, 0.5f});
    w.Icon("settingsLinkIcon" + std::to_string(i), &b, {-150, 0}, links[i].glyph, 48, style::kText);
    w.Label("settingsLinkLabel" + std::to_string(i), &b, {30, 0}, {300, 70}, ui.Term(links[i].key), 36, style::kText,
              TextAlign::Center, FontStyle::Bold);
    // Two links share a row, so y moves down after the right-hand one only. Twelve links make six
    // rows, from -792 to -1524. With an odd number of links the last row would not be counted, and
    // the frame cap row would be placed over it.
    if (i % 2 == 1) y -= 122;
  }
  // Frame cap: how often the window draws; the game itself runs the same at any rate.
  y -= 10;
  w.Label("frameCapLabel", &card, {-270, y}, {280, 60}, ui.Term("ui.frameCap"), 36, style::kText, TextAlign::Left,
            FontStyle::Bold, {0, 0.5f});
  for (int i = 0; i < kFrameCapChoices; ++i) {
    std::string n = std::to_string(i);
    // The string is captured by value in the click handler, so each button keeps its own cap after
    // the loop has ended. The same value completes the label's term key, as in
    // "ui.frameCap.vsync", so a new cap also needs its term.
    std::string value = kFrameCapValues[i];
    Node& b = w.Button("frameCapButton" + n, &card, {-5 + 120.f * i, y}, {110, 96}, Rgb(0x3B4272), Rgb(0x2C3260), 26,
                         [this, value] { FrameCapSet(value); }, {0, 0.5f});
    b.outlineColor = style::kCheck;
    w.Label("frameCapButtonLabel" + n, &b, {0, 0}, {104, 60}, ui.Term(std::string("ui.frameCap.") + kFrameCapValues[i]),
              30, style::kText, TextAlign::Center, FontStyle::Bold);
    frameCapButton[i] = &b;
  }
  playerIDText = &w.Label("playerIDText", &card, {0, 110}, {800, 44}, "", 30, style::kMuted, TextAlign::Center,
                            FontStyle::Regular, {0, -0.5f});
  versionNumberText = &w.Label("versionNumberText", &card, {0, 60}, {800, 44}, "", 30, style::kMuted,
                                 TextAlign::Center, FontStyle::Regular, {0, -0.5f});

}

void SettingsPanel::Open() {
  // This comes before the flags are set: Close clears menuOpen, so closing panels after these
  // lines could undo what Open has just set.
  ui.CloseAll();
  Show(true);
  openBool = true;
  ui.menuOpen = true;
  Update();
  game.playfabMisc.GetAccountInfo();  // the id line follows when it answers (View::PlayerId)
  PlayerIdShow();
  game.sounds.Sound0();
  // A wait left from an earlier opening is stopped first, so reopening quickly does not leave two
  // of them pending.
  game.routines.Stop(delayRoutine);
  delayRoutine = game.routines.Start(Delay(), "SettingsPanelDelay");
}

Routine SettingsPanel::Delay() {
  // The id is read after the wait, so an answer that arrives in the meantime is included.
  co_await Wait(2);
  if (playerIDText) playerIDText->text = "Player ID: " + game.playfabMisc.MyPlayfabID;
}

void SettingsPanel::PlayerIdShow() {
  if (playerIDText) playerIDText->text = ui.Term("289") + " " + game.playfabMisc.MyPlayfabID;
}

// The marks mean "on", but music, sound and notifications are stored as muted or off, hence the
// negation on those three. Battery saver and scientific notation are stored as on and are shown
// directly.
void SettingsPanel::Update() {
  if (versionNumberText) versionNumberText->text = "v" + game.platform.settings.appVersion;
  if (musicCheckMarkObject) musicCheckMarkObject->Show(!game.music.musicMutedBool);
  if (soundCheckMarkObject) soundCheckMarkObject->Show(!game.sounds.soundMutedBool);
  if (batterySaverCheckMarkObject) batterySaverCheckMarkObject->Show(game.saveLoad.batterySaverBool);
  if (notificationsCheckMarkObject) notificationsCheckMarkObject->Show(!*ui.notificationsOff);
  if (sciNotationCheck) sciNotationCheck->Show(game.converter.sciNotationBool);
  FrameCapShow();
}

// With the saver on, choosing "60" first switches the saver off through the same call as its row,
// then stores "60". Choosing "30" agrees with the saver, so it stays on and only the preference is
// written. The redraw comes last because FrameCapShown reads both.
void SettingsPanel::FrameCapSet(const std::string& value) {
  game.sounds.Sound0();
  // The battery saver holds the window at 30: a faster cap chosen by hand means the saver is off.
  if (game.saveLoad.batterySaverBool && value != kBatterySaverCap) game.saveLoad.ChangeFrameRate();
  game.platform.prefs.SetString(kFrameCapPref, value);
  Update();
}

std::string SettingsPanel::FrameCapShown() const {
  // The saver wins over the stored choice without changing it here: with "60" stored and the saver
  // on, the button for "30" gets the outline.
  if (game.saveLoad.batterySaverBool) return kBatterySaverCap;
  std::string current = game.platform.prefs.GetString(kFrameCapPref, kFrameCapValues[0]);
  // The search compares text, not pointers, because current is a std::string. A stored "144" is
  // not in the list and gives "vsync".
  bool known = std::find(std::begin(kFrameCapValues), std::end(kFrameCapValues), current) != std::end(kFrameCapValues);
  return known ? current : kFrameCapValues[0];
}

// The cap the window keeps to carries an outline; an unknown stored value reads as the default.
void SettingsPanel::FrameCapShow() {
  std::string current = FrameCapShown();
  for (int i = 0; i < kFrameCapChoices; ++i)
    if (frameCapButton[i]) frameCapButton[i]->outlineWidth = current == kFrameCapValues[i] ? 5.f : 0.f;
}

void SettingsPanel::Close() {
  Show(false);
  openBool = false;
  ui.menuOpen = false;
  game.sounds.Sound0();
}

void SettingsPanel::NotificationsToggle() {
  // The switch runs first and the state is read back through the pointer afterwards, so the mark
  // shows the result of the call and not an assumed flip.
  game.notifications.NotificationsSwitch();
  if (notificationsCheckMarkObject) notificationsCheckMarkObject->Show(!*ui.notificationsOff);
}

void SettingsPanel::SciNotationChange() {
  game.converter.sciNotationBool = !game.converter.sciNotationBool;
  if (sciNotationCheck) sciNotationCheck->Show(game.converter.sciNotationBool);
  // The cash figure on the HUD is written again at once, so it follows the new notation without
  // waiting for another change of cash.
  ui.hud.CashUpdate();
}

}  // namespace halvane
