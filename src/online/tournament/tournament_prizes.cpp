// Prize bands by rank and league (content: assets/tournament_prizes.json), and the league names.
#include "online/tournament/tournament_prizes.h"

#include "game/game.h"
#include "online/tournament/tournament_manager.h"
#include "platform/assets.h"
#include "platform/content.h"

namespace halvane {

PrizeTable ReadPrizeTable(const ContentFile& file) {
  PrizeTable t;
  int next = 1;  // bands run on from rank 1 without gaps or overlaps
  // The band count must match kPrizeBands, because a saved myPrizeIndex is checked against that
  // same constant at load.
  for (const ContentValue& e : file.Root()["bands"].Exactly(kPrizeBands, "prize bands")) {
    PrizeBand b;
    const ContentValue start = e["startRank"];
    b.startRank = start.IntIn(1, 1000);
    // If the first band covers ranks 1 to 3, next is 4, and a second band starting at 3 or 5 is
    // refused here.
    if (b.startRank != next) start.Fail("rank " + std::to_string(next));
    // The lower limit is the band's own start, so a band holds at least one rank and next keeps
    // rising.
    b.endRank = e["endRank"].IntIn(b.startRank, 1000);
    next = b.endRank + 1;
    b.points = e["points"].IntIn(0, 1000000);
    const auto gems = e["gems"].Exactly(3, "leagues");
    const auto badges = e["badges"].Exactly(3, "leagues");
    for (int l = 0; l < 3; ++l) {
      b.gems[l] = gems[l].IntIn(0, 1000000);
      b.badges[l] = badges[l].IntIn(0, 1000);
    }
    t.bands.push_back(b);
  }
  return t;
}

const PrizeTable& ShippedPrizeTable() {
  // The file is read on the first call only. If that read throws, the static stays unset and the
  // next call tries again.
  static const PrizeTable table = ReadPrizeTable(ContentFile::Read(AssetsDir() + "/tournament_prizes.json"));
  return table;
}

std::vector<TournamentPrizeEntry> TournamentManager::PrizeBands() { return PrizeBands(1); }

std::vector<TournamentPrizeEntry> TournamentManager::PrizeBands(int league) {
  // League 0 becomes column 0 (Copper) and league 5 becomes column 2 (Gold), so the index stays
  // inside the three columns.
  const int l = std::clamp(league, 1, 3) - 1;
  std::vector<TournamentPrizeEntry> bands;
  for (const PrizeBand& b : ShippedPrizeTable().bands)
    bands.push_back({b.startRank, b.endRank, b.points, b.gems[l], b.badges[l]});
  return bands;
}

void TournamentManager::AssignPrizes() {
  if (leagueInt == 0) leagueInt = 1;
  if (leagueInt > 3) leagueInt = 3;
  // The lines above correct 0 and values over 3 in the field itself. A negative league keeps its
  // value and is merely priced as Copper.
  const int league = leagueInt < 1 ? 0 : leagueInt - 1;
  const auto& bands = ShippedPrizeTable().bands;
  // Entries are matched by position and changed in place, so tournamentPrizes must already hold
  // the bands in table order. While it is empty, nothing is assigned.
  for (size_t i = 0; i < bands.size() && i < tournamentPrizes.size(); ++i) {
    tournamentPrizes[i].gems = bands[i].gems[league];
    tournamentPrizes[i].badges = bands[i].badges[league];
  }
}

int TournamentManager::getCurrentPrizeIndex(int rank) {
  // Rank 0 passes this check, but since bands start at rank 1 it ends at the final -1 without a
  // log line.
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
