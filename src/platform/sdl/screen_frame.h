#pragma once
// One frame of the game with its screen: the screen's per-frame step (pointer, back key, camera,
// HUD figure), then the game's frame, then the pointer's one-frame events are spent.
namespace halvane {
struct Game;
}

namespace halvane::sdl {

void RunScreenFrame(Game& game, double seconds);

}  // namespace halvane::sdl
