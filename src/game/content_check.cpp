// The content the rules read at every initialisation, read once at the start so damage shows before play.
#include "challenge/challenge_ladder.h"
#include "core/ball_catalogue.h"
#include "game/game.h"
#include "online/tournament/tournament_prizes.h"
#include "platform/content.h"
#include "progression/cards/card_catalogue.h"
#include "progression/perks/perk_kinds.h"

namespace halvane {

void Game::ContentDamaged(const std::string& problem) {
  Log("Content is damaged: " + problem);
  contentProblems.push_back(problem);
}

void Game::CheckContent() {
  auto check = [this](auto read) {
    try {
      read();
    } catch (const ContentError& e) {
      ContentDamaged(e.what());
    }
  };
  check([] { ShippedBallCatalogue(); });
  check([] { ShippedCardCatalogue(); });
  check([] { ShippedPerkKinds(); });
  check([] { ShippedChallengeLadder(); });
  check([] { ShippedPrizeTable(); });
}

}  // namespace halvane
