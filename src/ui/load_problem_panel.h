#pragma once
// The panel that tells the player a save file could not be read: which file, whether the backup
// loaded, where the unreadable file was kept; with neither loaded, a new game or quit.
#include <string>

#include "platform/scene.h"

namespace halvane {

struct Game;
class Localization;

class LoadProblemPanel {
 public:
  explicit LoadProblemPanel(Game& game) : game_(game) {}
  void Build(Scene& scene, const Localization& terms);

  void Open();     // shows what the start-up found
  void Close();    // only once the game goes on: a loaded backup, or a new game
  void NewGame();  // neither file loaded: keep both aside and start a new game
  void Quit();     // neither file loaded: leave both as they are and quit
  void Refresh();

  bool IsOpen() const { return open_; }
  bool OffersChoice() const;
  const std::string& Text() const;
  Node* Root() const { return root_; }

 private:
  std::string Describe() const;

  Game& game_;
  const Localization* terms_ = nullptr;
  Node* root_ = nullptr;
  Node* text_ = nullptr;
  Node* closeButton_ = nullptr;
  Node* okButton_ = nullptr;
  Node* newGameButton_ = nullptr;
  Node* quitButton_ = nullptr;
  bool open_ = false;
  float timeScaleBefore_ = 1;
};

}  // namespace halvane
