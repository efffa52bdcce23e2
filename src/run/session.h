#pragma once
// A game running on the headless platform, as `halvane-cli sim` and `shot` and the tests run it.
#include <memory>
#include <optional>
#include <stdexcept>
#include <ostream>
#include <string>

#include "game/game.h"
#include "game/script.h"
#include "platform/headless/headless_platform.h"
#include "platform/curl/curl_http.h"
#include "run/data_lock.h"

namespace halvane {

struct SessionOptions {
  std::string dataDir;                 // empty: a scratch folder, removed when the session ends
  double fps = 60;
  uint32_t seed = 1;
  std::optional<DateTime> start;       // device local time at start; default: the machine's now
  bool logToStderr = true;
  bool acceptConsent = true;           // close the privacy-consent panel a new game opens (no one is there to click)
  BuildSettings settings;  // the build's settings (settings.json); serverUrl, when set, replaces the three addresses
  bool savesOnWorker = false;          // saves written off the main thread, as the window game writes them
  // The online services: empty plays offline; a base address ("http://127.0.0.1:8640") talks to that server.
  std::string serverUrl;
  // Written with the device clock (UTC, unix seconds) before every request, for a server started with
  // --clock-file on it, so a scripted week of tournaments runs in minutes.
  std::string serverClockFile;
  // Each frame first waits for the answers in flight, so a scripted run is the same on any machine.
  bool waitForNetwork = true;
};

// A session on a data folder another process owns; what() names the folder.
struct DataDirTaken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class HeadlessSession {
  // Declared first so the folder exists before the platform opens its files, and goes last.
  struct ScratchDir {
    explicit ScratchDir(const std::string& wanted);
    ~ScratchDir();
    std::string path;
    bool owned = false;
  } scratch_;
  // Taken before the platform reads a file of the folder (a scratch folder is ours alone).
  std::optional<DataDirLock> lock_;

 public:
  explicit HeadlessSession(const SessionOptions& options);
  HeadlessPlatform platform;
  std::unique_ptr<CurlHttp> network;  // none when offline
  Game game;
  double fps;

  void Start();
  // Runs frames (and moves the device clock with them) for `seconds` of device time.
  void Advance(double seconds);
  // The app going to the background and back, or quitting.
  void Pause() { game.Pause(true); }
  void Resume() { game.Pause(false); }
  void Quit() { game.Quit(); }

 private:
  bool acceptConsent_;
  bool waitForNetwork_;
  double frameRemainder_ = 0;
  int64_t framesRun_ = 0;   // frames run since the start
  int64_t clockTicks_ = 0;  // how far those frames moved the device clock
};

// The script language's hooks on a headless session: waits run its frames, the clock is its device clock.
ScriptHost HostFor(HeadlessSession& session);

}  // namespace halvane
