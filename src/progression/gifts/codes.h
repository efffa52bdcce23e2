#pragma once
// Codes: gift codes typed by the player, each paying its cash or gems once.
#include <array>
#include <string>

#include "platform/scene.h"

namespace halvane {

struct Game;
class SavedFields;

constexpr int kGiftCodeSlots = 80;

class Codes {
 public:
  explicit Codes(Game& game) : game(game) {}
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  std::array<bool, kGiftCodeSlots> codeUsedBool{};
  std::string code;           // the text last entered
  Node* codeText = nullptr;   // the field the player types into

};

}  // namespace halvane
