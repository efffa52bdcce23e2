#pragma once
// The screen shown instead of the game when a content file is damaged: what is wrong, and a way out.
#include <string>

namespace halvane {

struct Game;

// Builds the screen over everything else, with the game's content problems as its text.
void ShowContentProblem(Game& game);
// One frame of that screen: its quit button and the back key.
void ContentProblemStep(Game& game);
// The text it shows.
std::string ContentProblemText(const Game& game);

}  // namespace halvane
