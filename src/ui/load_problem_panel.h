#pragma once
// The panel that tells the player a save file could not be read: which file, whether the backup
// loaded, where the unreadable file was kept; with neither loaded, a new game or quit.
#include <string>

#include "ui/panel.h"

namespace halvane {

class LoadProblemPanel : public Panel {
 public:
  using Panel::Panel;
  void Build() override;

  void Open() override;   // shows what the start-up found
  void Close() override;  // only once the game goes on: a loaded backup, or a new game
  void NewGame();  // neither file loaded: keep both aside and start a new game
  void Quit();     // neither file loaded: leave both as they are and quit
  void Refresh();

  bool IsOpen() const override { return open_; }
  bool OffersChoice() const;
  const std::string& Text() const;

 private:
  std::string Describe() const;

  Node* text_ = nullptr;
  Node* closeButton_ = nullptr;
  Node* okButton_ = nullptr;
  Node* newGameButton_ = nullptr;
  Node* quitButton_ = nullptr;
  bool open_ = false;
  float timeScaleBefore_ = 1;
};

}  // namespace halvane
