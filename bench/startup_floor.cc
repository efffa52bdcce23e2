// The floor for start-up: the least a program can do to show the game's window. It makes the same window
// and renderer as the game (the same flags, size and fallback), clears it, presents one frame, says so on
// standard output and quits. `halvane --time-startup` times it in turn with the game.
#include <SDL2/SDL.h>

#include <cstdio>

int main(int, char**) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "halvane-startup-floor: %s\n", SDL_GetError());
    return 1;
  }
  int width = 540, height = 960;
  SDL_Rect usable{0, 0, 1920, 1080};
  SDL_GetDisplayUsableBounds(0, &usable);
  if (height > usable.h - 40) {
    height = usable.h - 40;
    width = height * 9 / 16;
  }
  SDL_Window* window = SDL_CreateWindow("Halvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 1;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(renderer, 14, 16, 36, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  std::printf("first frame\n");
  std::fflush(stdout);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
