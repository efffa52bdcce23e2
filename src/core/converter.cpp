/*
 * Hands amounts to the shared number formatter with the player's notation choice, and declares
 * that choice as a saved field tied to the full reset.
 */
#include "core/converter.h"

#include "core/number_format.h"
#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

Converter::Converter(Game& game) : game(game) {}

std::string Converter::GetNumberIntoString(double valueToConvert, bool twoDecimals) const {
  return FormatNumberText(valueToConvert, twoDecimals, sciNotationBool);
}

void Converter::DeclareSaved(SavedFields& s) {
  s.Controller("Converter");
  s.Field(&PlayerData::sciNotationBool, sciNotationBool).ResetOn(ResetBy::Full);
}

}  // namespace halvane
