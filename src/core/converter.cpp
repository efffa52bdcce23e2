#include "core/converter.h"

#include "core/number_format.h"
#include "game/game.h"

namespace halvane {

Converter::Converter(Game& game) : game(game), uiManager(&game.uiManager) {}

std::string Converter::GetNumberIntoString(double valueToConvert, bool twoDecimals) const {
  bool sci = uiManager && uiManager->sciNotationBool;
  return FormatNumberText(valueToConvert, twoDecimals, sci);
}

}  // namespace halvane
