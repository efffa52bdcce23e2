/*
 * Steps the game while this frame's input still stands, then ends it.
 */
#include "platform/sdl/screen_frame.h"

#include "game/game.h"

namespace halvane::sdl {

void RunScreenFrame(Game& game, double seconds) {
  game.Frame(seconds);
  game.scene.pointer.EndFrame();
  game.scene.keyboard.EndFrame();
}

}  // namespace halvane::sdl
