#pragma once
// Perks: picks earned along the world-value ladder, each raising one of twelve effects for this world.
#include <array>
#include <optional>
#include <string>

#include "platform/routines.h"

namespace halvane {

struct Game;
class SavedFields;

constexpr int kPerkSlots = 20;       // per-kind arrays; kinds 12 to 19 are not coded
constexpr int kPerkTierMax = 50;
constexpr int kPerkRungs = kPerkTierMax + 1;  // one rung past the top, so tier 50 still reads a rung

// What one kind's effect is at a pick count; an empty member means "leave it as it was".
struct PerkEffect {
  std::optional<float> value;
  std::optional<std::string> text;
};

class Perks {
 public:
  explicit Perks(Game& game) : game(game) {}
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  int perksCoded = 12;
  std::array<int, kPerkSlots> perkCount{};
  std::array<int, kPerkSlots> perkMaxPickCount{};
  std::array<float, kPerkSlots> perkBenefit{};
  std::array<std::string, kPerkSlots> perkBenefitString{};
  std::array<std::string, kPerkSlots> perkBenefitBaseString{};
  std::array<std::string, kPerkSlots> perkDescription{};
  std::array<std::string, kPerkSlots> perkActiveDescription{};
  int perkTier = 0;
  int perkRewardsAvailable = 0;
  std::array<int, 3> perksAvailableInt{};
  int perkAvailableTempInt = 0;
  std::array<double, kPerkRungs> currentPerkRequirement{};
  std::array<double, kPerkRungs> previousPerkRequirement{};
  double currentPerkProgressPercent = 0;
  bool perkPanelOpenBool = false;

  RoutineHandle perkTierCheckRoutine;

  void Initialization();
  void PerkRequirements();
  void CalculatePerkBenefits();
  void GeneratePerkChoices();
  void CheckPerkTier();
  Routine PerkTierCheckFunction();
  // Takes offer `IntSelect.perkInt` (0 to 2) while a pick is available.
  void NewPerkPick();
  // The perk panel, which the screen builds; these open, close and refresh it.
  void PerkPanelOpen();
  void PerkPanelClose();
  void PerkPanelUpdate();
  // Saved counts, tiers and offers outside their ranges are brought back, each change logged.
  void ClampLoaded();

  // The kinds table: the effect of `kind` taken `count` times.
  static PerkEffect PerkEffectAt(int kind, int count);

};

}  // namespace halvane
