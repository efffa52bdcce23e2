// Prize bands by rank and league, and the league names.
#include "game/game.h"
#include "online/tournament/tournament_manager.h"

namespace halvane {
namespace {

struct Band {
  int startRank, endRank, points;
  int gems[3], badges[3];  // Copper, Silver, Gold
};

constexpr Band kBands[kPrizeBands] = {
    {1, 1, 250, {200, 300, 400}, {20, 30, 40}},   {2, 2, 150, {150, 250, 350}, {17, 25, 35}},
    {3, 5, 100, {100, 200, 300}, {15, 20, 30}},   {6, 10, 50, {75, 150, 225}, {12, 16, 25}},
    {11, 20, 50, {50, 100, 175}, {9, 12, 20}},    {21, 30, 15, {40, 75, 125}, {7, 10, 15}},
    {31, 40, 10, {30, 50, 80}, {5, 8, 10}},       {41, 50, 10, {20, 30, 60}, {3, 6, 8}},
    {51, 75, 5, {10, 20, 40}, {1, 3, 5}},         {76, 100, 0, {0, 10, 20}, {0, 1, 2}},
};

}  // namespace

std::vector<TournamentPrizeEntry> TournamentManager::PrizeBands() {
  std::vector<TournamentPrizeEntry> bands;
  for (const Band& b : kBands) bands.push_back({b.startRank, b.endRank, b.points, b.gems[0], b.badges[0]});
  return bands;
}

void TournamentManager::AssignPrizes() {
  if (leagueInt == 0) leagueInt = 1;
  if (leagueInt > 3) leagueInt = 3;
  const int league = leagueInt < 1 ? 0 : leagueInt - 1;
  for (int i = 0; i < kPrizeBands && i < static_cast<int>(tournamentPrizes.size()); ++i) {
    tournamentPrizes[i].gems = kBands[i].gems[league];
    tournamentPrizes[i].badges = kBands[i].badges[league];
  }
}

int TournamentManager::getCurrentPrizeIndex(int rank) {
  if (tournamentPrizes.empty() || rank < 0) {
    game.Log("prize error");
    return -1;
  }
  for (size_t i = 0; i < tournamentPrizes.size(); ++i)
    if (tournamentPrizes[i].startRank <= rank && rank <= tournamentPrizes[i].endRank) return static_cast<int>(i);
  return -1;
}

std::string TournamentManager::LeagueName(int league) {
  switch (league) {
    case 1: return "Copper League";
    case 2: return "Silver League";
    case 3: return "Gold League";
    default: return "";
  }
}

}  // namespace halvane
