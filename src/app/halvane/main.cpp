// halvane: the game in a window.
#include <CLI/CLI.hpp>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>

#include "game/game.h"
#include "platform/analytics.h"
#include "platform/dbus/dbus_notifier.h"
#include "platform/clock.h"
#include "platform/late_library.h"
#include "platform/log.h"
#include "platform/open_address.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/sdl/font_library.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_window.h"
#include "run/data_folder.h"
#include "run/data_lock.h"
#include "run/frame_driver.h"
#include "run/online_services.h"
#include "startup_timing.h"

int main(int argc, char** argv) {
  auto launched = std::chrono::steady_clock::now();
  // A thread's heap starts with this much room, and the main one grows by it: the threads that make the
  // first frame would otherwise extend theirs a page at a time, each time taking the lock on the address
  // space that the window's renderer needs while it loads.
  mallopt(M_TOP_PAD, 16 << 20);
  CLI::App app{"Halvane"};
  std::string dataDir;
  bool timeStartup = false, firstFrame = false;
  int startupRounds = 7;
  app.add_option("--data-dir", dataDir, "folder of the save files, preferences and log");
  app.add_flag("--time-startup", timeStartup,
               "time the start-up to the first frame on screen against a minimal SDL program, in turns, then quit");
  app.add_option("--rounds", startupRounds, "rounds of --time-startup")->check(CLI::Range(1, 100));
  app.add_flag("--first-frame", firstFrame, "quit after the first frame, saying so")->group("");
  std::string server;
  app.add_option("--server", server,
                 "online services: the address of a halvane-server (e.g. http://192.168.1.20:8640), embedded "
                 "(one of its own, the default when settings.json names no address) or off");
  CLI11_PARSE(app, argc, argv);
  halvane::OnlineOptions onlineOptions;
  onlineOptions.embeddedByDefault = true;
  if (!server.empty()) {
    std::string error;
    auto choice = halvane::ParseServerChoice(server, &error);
    if (!choice) {
      std::cerr << "halvane: " << error << '\n';
      return 2;
    }
    onlineOptions.choice = *choice;
  }

  if (dataDir.empty()) {
    std::string error;
    auto found = halvane::DefaultDataDir(&error);
    if (!found) {
      std::cerr << "halvane: " << error << '\n';
      return 1;
    }
    dataDir = *found;
  }
  if (timeStartup) return halvane::TimeStartup(dataDir, startupRounds);
  // Without a display the game would run unseen and save a game nobody played.
  halvane::sdl::SdlLibraries libs;
  // SDL falls back to a driver with no screen at all unless asked for it by name.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  bool video = libs.ok && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  const char* driver = video ? SDL_GetCurrentVideoDriver() : nullptr;
  bool screenless = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
                    !(asked && SDL_strcasecmp(asked, driver) == 0);
  if (!video || screenless) {
    if (screenless) SDL_SetError("only the %s video driver started", driver);
    std::cerr << "halvane: no display to open a window on (" << SDL_GetError()
              << "); without one, play with halvane-cli (sim, shot; halvane-cli --help)\n";
    return 2;
  }
  // One game a data folder: a second would overwrite the first one's progress at its next save.
  std::string lockError;
  std::optional<halvane::DataDirLock> lock = halvane::DataDirLock::Take(dataDir, &lockError);
  if (!lock) {
    std::cerr << "halvane: " << lockError << '\n';
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Halvane", lockError.c_str(), nullptr);
    return 1;
  }
  halvane::OffsetClock clock;  // the machine's clock, which the debug console may move
  halvane::Log log;
  log.OpenFile(dataDir + "/halvane.log");
  // Sound, network and notifications open after the first frame; one that is missing says so here.
  halvane::SetLateLibraryLog([&log](const std::string& line) { log.Write(line); });
  struct LogGone {
    ~LogGone() { halvane::SetLateLibraryLog(nullptr); }
  } logGone;
  halvane::Random random(static_cast<uint32_t>(clock.UtcNow().Ticks()));
  halvane::Prefs prefs(dataDir + "/prefs.json");
  // Decided now (a small file and a free port); the embedded server starts after the first frame.
  onlineOptions.dataDir = dataDir;
  halvane::OnlineServices online(onlineOptions, [&log](const std::string& line) { log.Write(line); });

  // Analytics events go to a file in the data folder; there is no outside service to send them to.
  halvane::RecordingAnalyticsSink analytics(dataDir + "/analytics.log");
  halvane::sdl::SdlWindow window;
  if (!window.OpenWindow("Halvane", 540, 960, dataDir)) {
    std::cerr << "halvane: no window: " << window.Error() << '\n';
    return 1;
  }
  int w = 0, h = 0;
  window.OutputSize(w, h);
  halvane::dbus::DbusNotifier notifier;  // the desktop's notification service on the session bus
  halvane::AddressOpener opener;         // the desktop's browser, through xdg-open
  // While the window's renderer starts (the longest wait before the first frame) the game is made, started
  // and laid out at the window's size, and the first frame's texts are rendered; nothing else touches the
  // game, the fonts or the text cache until it is handed over.
  std::future<std::unique_ptr<halvane::Game>> making = std::async(std::launch::async, [&] {
    halvane::PlatformServices services{clock, log, random, prefs, dataDir, &analytics};
    services.settings = online.Settings();
    auto made = std::make_unique<halvane::Game>(services);
    made->Prepare();
    halvane::Game& game = *made;
    game.platform.notifier = &notifier;
    game.deviceClockMover = [&clock](double seconds) { clock.Advance(seconds); };
    game.urlOpener = [&opener](const std::string& url) { return opener.Open(url); };
    game.sounds.soundPlayer = &window.Audio();
    game.music.musicPlayer = &window.Audio();
    game.saveLoad.WriteSavesOnWorker(true);  // a frame never waits for the disk
    halvane::FitScreen(window.Renderer(), game, w, h);  // the first layout has the window's shape
    game.Start();
    game.Frame(0);  // the first frame's step, at the start's own time; the main thread then only draws it
    game.PrepareDraw();
    window.Renderer().PrepareTexts(game.scene, game.main.mainCamera);
    return made;
  });
  const bool rendering = window.OpenRenderer(/*audioNow=*/false);
  const std::unique_ptr<halvane::Game> made = making.get();
  if (!rendering) {
    std::cerr << "halvane: no window: " << window.Error() << '\n';
    return 1;
  }
  // The fonts' library was opened by the threads that made the first frame's texts; without it every
  // label and amount would be missing.
  if (std::string missing = halvane::sdl::FontsMissing(); !missing.empty()) {
    std::cerr << "halvane: " << missing << '\n';
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Halvane", missing.c_str(), nullptr);
    return 1;
  }
  halvane::Game& game = *made;
  halvane::RunWindow(
      window, game,
      [&] {
        if (firstFrame) {
          // The frame is on the screen: the timing ends here, before the work that was left for after it.
          double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count();
          std::cout << "halvane: first frame " << ms << " ms after launch" << std::endl;
          game.Quit();
        }
        // After the first frame: what the first frame does not need starts here, off its path.
        window.OpenAudio();  // the mutes and the track the start asked for are applied as it opens
        if (!firstFrame) online.GoOnline(game);
      },
      /*firstStepTaken=*/true);
  // The window showed what is damaged; the log and standard error have it too.
  return game.ContentIsDamaged() ? 3 : 0;
}
