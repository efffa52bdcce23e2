#include "platform/sdl/screen_frame.h"

#include "game/game.h"

namespace halvane::sdl {

void RunScreenFrame(Game& game, double seconds) {
  game.Frame(seconds);
  game.scene.pointer.EndFrame();
}

}  // namespace halvane::sdl
