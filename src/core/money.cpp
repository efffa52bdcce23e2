// Money's one door: every earning and spending of cash and gems passes here, so the display, the
// statistics and the analytics stay in step and no balance goes below zero.
#include <cmath>
#include <limits>
#include <string>

#include "core/main.h"
#include "game/game.h"

namespace halvane {

bool Main::EarnCash(double amount) {
  // A figure that is not a real amount would poison every sum it joins. Every gate asks, so a refusal is
  // logged once until cash is credited again.
  const double after = cash + amount;
  if (!std::isfinite(amount) || amount < 0 || !std::isfinite(after)) {
    if (!cashRefusalLogged_)
      game.Log(std::isfinite(amount) && amount >= 0
                   ? std::string("Cash not credited: it would pass the largest figure the game holds")
                   : "Cash not credited: " + std::to_string(amount) + " is not an amount");
    cashRefusalLogged_ = true;
    return false;
  }
  cashRefusalLogged_ = false;
  cash = after;
  game.view.Mark(View::Cash);
  return true;
}

bool Main::SpendCash(double price, double* spentTotal) {
  if (!std::isfinite(price) || price < 0 || price > cash) return false;
  cash -= price;
  if (spentTotal) *spentTotal += price;
  game.view.Mark(View::Cash);
  return true;
}

bool Main::EarnGems(int amount, const char* context, const char* type) {
  if (amount <= 0) return false;
  if (gems > std::numeric_limits<int>::max() - amount) {
    game.Log("Gems not credited: the count would overflow");
    return false;
  }
  gems += amount;
  game.view.Mark(View::Gems);
  if (context) game.gameAnalytic.EconomyTransaction(amount, context, type ? type : "");
  return true;
}

bool Main::SpendGems(int price, const char* context, const char* type) {
  if (price < 0 || price > gems) return false;
  gems -= price;
  game.view.Mark(View::Gems);
  if (context) game.gameAnalytic.EconomyTransaction(-price, context, type ? type : "");
  return true;
}

}  // namespace halvane
