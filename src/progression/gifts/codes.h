#pragma once
// Codes: gift codes typed by the player, each paying its cash or gems once.
#include <array>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace halvane {

struct Game;
class SavedFields;

constexpr int kGiftCodeSlots = 80;
constexpr int kClearanceSlot = 51;   // the clearance code is honoured while this slot is clear
constexpr size_t kCodeMaxLength = 32;  // longer than any code: the field takes no more

// One gift code of the shipped table: its slot, its text and what it pays (cash or gems).
struct GiftCode {
  int slot = 0;
  std::string code;
  double cash = 0;
  int gems = 0;
};

struct CodeTable {
  std::vector<GiftCode> giftCodes;  // in slot order
  std::string prestigeWipeCode;
  std::string clearanceCode;
};

class Codes {
 public:
  explicit Codes(Game& game);
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  std::array<bool, kGiftCodeSlots> codeUsedBool{};
  std::string code;           // the text last entered
  Node* codeText = nullptr;   // the field the player types into; it shows `code`
  std::string codeAnswerText;  // what the last entry did, in the player's language
  CodeTable table;

  // Checks the typed code: a gift code pays once, the support codes do their work.
  void CodeEnter();
  // The text a player typed as a code is compared without spaces and in one case.
  static std::string NormalizeCode(const std::string& typed);

 private:
  void Answer(const std::string& text);
};

// Reads the code table; throws ContentError naming the file and the entry.
CodeTable LoadCodeTable(const std::string& path);
std::string DefaultCodesFile();

}  // namespace halvane
