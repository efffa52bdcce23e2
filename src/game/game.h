#pragma once
// The game scene: every controller once, wired to the others, the start-up sequence and the frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/clock.h"
#include "platform/fields.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/notifications.h"
#include "platform/offerwall.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/routines.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "controller_headers.h"  // every controller's header, written by CMake from game/controllers.h
#include "game/controllers.h"
#include "game/view_marks.h"

namespace halvane {

// What the game reaches of the machine it runs on.
struct PlatformServices {
  Clock& clock;
  Log& log;
  Random& random;
  Prefs& prefs;
  std::string dataDir;  // the app's persistent data folder
  AnalyticsSink* analytics = nullptr;
  BuildSettings settings{};
  OfferwallService* offerwall = nullptr;  // none: the local one, with nothing earned
  AdService* ads = nullptr;               // none: the local one, with no videos
  DesktopNotifier* notifier = nullptr;    // none: notifications are only logged
  Http* http = nullptr;                   // none: offline, every request fails at once
};

struct Game {
  explicit Game(PlatformServices services);
  Game(const Game&) = delete;

  PlatformServices platform;
  OfflineHttp offlineHttp;  // the network when the platform has none
  Routines routines;
  Scene scene;
  float timeScale = 1;       // game time scale; 0 stops every routine wait and the physics
  int targetFrameRate = 60;
  bool quitRequested = false;
  ViewMarks view;  // what the rules changed that the screen shows
  // Content files that could not be used, each naming the file and the entry: the game does not start on
  // them, it shows them instead (and saves nothing).
  std::vector<std::string> contentProblems;
  void ContentDamaged(const std::string& problem);
  bool ContentIsDamaged() const { return !contentProblems.empty(); }

  // The controllers, in the order the scene holds them (game/controllers.h).
#define HALVANE_CONTROLLER_MEMBER(Class, member, header, scripted) Class member;
  HALVANE_CONTROLLERS(HALVANE_CONTROLLER_MEMBER)
#undef HALVANE_CONTROLLER_MEMBER

  FieldRegistry fields;  // every controller's fields and operations by name

  // Start-up: the persistence hook, the initialisations in their fixed order, then every
  // controller's start behaviour (each starting its own routines), before the first frame.
  void Start();
  // The part of the start that needs neither the screen's shape nor the save (the content and the
  // playfield's bodies), so the window game runs it while its renderer starts; Start does it if not done.
  void Prepare();
  // Reads the catalogues the rules use, so a damaged one stops the start rather than a rule mid-game.
  void CheckContent();
  // After a save was read into the controllers: each rebuilds what it derives from it.
  void InitialiseLoadedGame();
  // One frame of `realSeconds` of device time: input, physics steps (with the routines due between them),
  // per-frame steps, the routines due by the frame's end.
  void Frame(double realSeconds);
  // Before a frame is drawn: the playfield's picture (bands, covers, the ball batch) follows the game. Only
  // the picture reads it, so frames nobody sees (a script's, a bench's) leave it out.
  void PrepareDraw();
  void Pause(bool paused);  // the app goes to the background (true) or comes back (false)
  void Quit();
  // One line of the debug console: what it printed, or its error.
  std::string RunConsoleLine(const std::string& line);

  // Opens an outside page; the platform decides how (a browser, or a log line headless).
  void OpenUrl(const std::string& url);
  std::function<std::string(const std::string&)> urlOpener;  // "" when opened, else why not
  // Moves the device clock by hand (the debug console's `clock`); set by the platform.
  std::function<void(double)> deviceClockMover;

  // The network: the platform's, or none at all.
  Http& Network() { return platform.http ? *platform.http : offlineHttp; }
  void Log(std::string_view line) { platform.log.Write(line); }
  // A text of the localization table in the player's language (rules that build texts read it here).
  const std::string& Term(const std::string& key) const;
  DateTime Now() const { return platform.clock.Now(); }
  DateTime UtcNow() const { return platform.clock.UtcNow(); }
  double GameTime() const { return routines.Time(); }

 private:
  int64_t physicsSteps_ = 0;  // fixed steps taken; step n ends at game time n × 0.02 s
  double frameTime_ = 0;
  bool prepared_ = false;
};

}  // namespace halvane
