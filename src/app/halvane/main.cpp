// halvane: the game in a window.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "game/game.h"
#include "platform/analytics.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_window.h"
#include "run/frame_driver.h"
#include "startup_timing.h"

namespace {

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/halvane";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/halvane";
  return "halvane-data";
}

}  // namespace

int main(int argc, char** argv) {
  auto launched = std::chrono::steady_clock::now();
  CLI::App app{"Halvane"};
  std::string dataDir = DefaultDataDir();
  bool timeStartup = false, firstFrame = false;
  int startupRounds = 7;
  app.add_option("--data-dir", dataDir, "folder of the save files, preferences and log");
  app.add_flag("--time-startup", timeStartup,
               "time the start-up to the first frame on screen against a minimal SDL program, in turns, then quit");
  app.add_option("--rounds", startupRounds, "rounds of --time-startup")->check(CLI::Range(1, 100));
  app.add_flag("--first-frame", firstFrame, "quit after the first frame, saying so")->group("");
  CLI11_PARSE(app, argc, argv);
  if (timeStartup) return halvane::TimeStartup(dataDir, startupRounds);

  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    std::cerr << "halvane: cannot create " << dataDir << ": " << ec.message() << '\n';
    return 1;
  }
  halvane::OffsetClock clock;  // the machine's clock, which the debug console may move
  halvane::Log log;
  log.OpenFile(dataDir + "/halvane.log");
  halvane::Random random(static_cast<uint32_t>(clock.UtcNow().Ticks()));
  halvane::Prefs prefs(dataDir + "/prefs.json");

  halvane::sdl::SdlLibraries libs;
  halvane::sdl::SdlWindow window;
  if (!libs.ok || !window.Open("Halvane", 540, 960, dataDir)) {
    std::cerr << "halvane: no window: " << window.Error() << '\n';
    return 1;
  }
  // Analytics events go to a file in the data folder; there is no outside service to send them to.
  halvane::RecordingAnalyticsSink analytics(dataDir + "/analytics.log");
  halvane::Game game(halvane::PlatformServices{clock, log, random, prefs, dataDir, &analytics});
  game.deviceClockMover = [&clock](double seconds) { clock.Advance(seconds); };
  game.urlOpener = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
  game.sounds.soundPlayer = &window.Audio();
  game.music.musicPlayer = &window.Audio();
  int w = 0, h = 0;
  window.OutputSize(w, h);
  halvane::FitScreen(window.Renderer(), game, w, h);  // the first layout has the window's shape
  game.Start();
  halvane::RunWindow(window, game, [&] {
    if (!firstFrame) return;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count();
    std::cout << "halvane: first frame " << ms << " ms after launch" << std::endl;
    game.Quit();
  });
  return 0;
}
