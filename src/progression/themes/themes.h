#pragma once
// Themes: background and ball colours (and, for one theme, donut pictures), unlocked by challenge results.
#include <array>
#include <string>

#include "platform/routines.h"
#include "platform/scene.h"

namespace halvane {

struct Game;
class SavedFields;

constexpr int kThemeCount = 7;
constexpr int kThemeSlots = 10;     // the save record keeps ten unlock flags
constexpr int kThemeBallColors = 12;
constexpr int kDonutTheme = 3;      // the look with donut pictures

using ThemePalette = std::array<Color, kThemeBallColors>;

class Themes {
 public:
  explicit Themes(Game& game);
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  int themeActive = 0;
  std::array<double, kThemeCount> themeUnlockValue{};
  std::array<bool, kThemeSlots> themeUnlockedBool{};
  std::array<std::string, kThemeCount> themeNameString{};
  Color BG0, BG1, BG2, BG3, BG4, BG5, BG6;
  ThemePalette ballColor0{}, ballColor1{}, ballColor2{}, ballColor3{}, ballColor4{}, ballColor5{}, ballColor6{};
  std::array<std::string, kThemeBallColors> donutSprite{};
  std::array<std::string, kThemeBallColors> donutVIPSprite{};
  std::array<std::string, kThemeBallColors> donutPromotionSprite{};
  int tempInt = 0;
  bool themePanelOpenedOnceBool = false;

  // Scene objects: the theme panel's lock covers, the ball pictures themes recolour, the announcement.
  std::array<Node*, kThemeCount> lockPanel{};
  std::array<Node*, kThemeCount> lockPanelText{};
  std::array<Node*, kThemeBallColors> ballUpgradeImage{};
  std::array<Node*, kThemeBallColors> ballSpawnProgressImage{};
  Node* newThemePopUp = nullptr;
  Node* newThemePopUpNameText = nullptr;
  Node* tutorialArrow1 = nullptr;
  Node* tutorialArrow2 = nullptr;

  RoutineHandle newThemePopUpRoutine;

  void ThemesInitialization();
  void ChangeToTheme0();
  void ChangeToTheme1();
  void ChangeToTheme2();
  void ChangeToTheme3();
  void ChangeToTheme4();
  void ChangeToTheme5();
  void ChangeToTheme6();
  void CheckForThemeUnlock();
  void NewThemePopUpOpen();
  void NewThemePopUpClose();
  Routine NewThemePopUpFunction();

  const Color& Background(int theme) const;
  const ThemePalette& Palette(int theme) const;


 private:
  void ChangeToTheme(int theme);
};

// Fills the seven names, backgrounds and ball colour lists from a content file, and the donut picture names.
// Returns what was wrong with the file (naming the file and the entry), or an empty text.
std::string LoadThemePalettes(Themes& themes, const std::string& path);
std::string DefaultThemesFile();

}  // namespace halvane
