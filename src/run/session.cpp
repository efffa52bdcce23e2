/*
 * Runs the game without a window, on a clock that moves only when told to. The constructor settles
 * the data folder and its lock, then builds the platform, the optional network client and the game
 * on top of them. Start opens the game, and Advance turns seconds into whole frames, moving the
 * clock before each one. HostFor wraps a session in callbacks for scripts.
 */
#include "run/session.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace halvane {

HeadlessSession::ScratchDir::ScratchDir(const std::string& wanted) : path(wanted) {
  if (!path.empty()) return;
  std::string tmpl = (std::filesystem::temp_directory_path() / "halvane-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch data folder");
  path = tmpl;
  owned = true;
}

HeadlessSession::ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (owned) std::filesystem::remove_all(path, ec);
}

namespace {

std::unique_ptr<CurlHttp> NetworkFor(const SessionOptions& o, const ManualClock& clock) {
  if (o.serverUrl.empty()) return nullptr;
  auto http = std::make_unique<CurlHttp>();
  if (!o.serverClockFile.empty()) {
    // Before each request the game's time is written as Unix seconds, ticks being 100 ns. Writing
    // a temporary file and renaming it means a reader never meets a half-written one. The clock is
    // held by reference and must outlive the client.
    http->beforeSend = [&clock, file = o.serverClockFile](const HttpRequest&) {
      const double unix = static_cast<double>(clock.UtcNow().Ticks() - DateTime(1970, 1, 1, 0, 0, 0).Ticks()) / 1e7;
      const std::string tmp = file + ".tmp";
      if (FILE* f = std::fopen(tmp.c_str(), "w")) {
        std::fprintf(f, "%.3f\n", unix);
        std::fclose(f);
        std::rename(tmp.c_str(), file.c_str());
      }
    };
  }
  return http;
}

PlatformServices ServicesFor(HeadlessPlatform& p, const std::string& dir, const SessionOptions& o, CurlHttp* http) {
  PlatformServices s{p.clock, p.log, p.random, p.prefs, dir, &p.analytics};
  // Must come before UseServer, or this assignment would overwrite the server's address.
  s.settings = o.settings;
  if (http) {
    s.http = http;
    s.settings.UseServer(o.serverUrl);
  }
  return s;
}

std::optional<DataDirLock> LockOrThrow(const std::string& dataDir) {
  // Looks at the folder the caller named: a scratch folder has a fresh unique name, so it needs no
  // lock.
  if (dataDir.empty()) return std::nullopt;
  std::string error;
  auto lock = DataDirLock::Take(dataDir, &error);
  if (!lock) throw DataDirTaken(error);
  return lock;
}

}  // namespace

HeadlessSession::HeadlessSession(const SessionOptions& o)
    : scratch_(o.dataDir),
      lock_(LockOrThrow(o.dataDir)),
      platform(scratch_.path, o.start.value_or(SystemClock().Now()), o.seed, o.logToStderr),
      network(NetworkFor(o, platform.clock)),
      game(ServicesFor(platform, scratch_.path, o, network.get())),
      fps(o.fps > 0 ? o.fps : 60),
      acceptConsent_(o.acceptConsent),
      waitForNetwork_(o.waitForNetwork) {
  game.deviceClockMover = [this](double seconds) { platform.clock.Advance(seconds); };
  game.platform.offerwall = &platform.offerwall;
  game.platform.ads = &platform.ads;
  game.saveLoad.WriteSavesOnWorker(o.savesOnWorker);
}

void HeadlessSession::Start() {
  game.Start();
  if (acceptConsent_ && game.uiManager.gdpr.openBool) game.uiManager.GDPRPanelClose();
}

void HeadlessSession::Advance(double seconds) {
  double dt = 1.0 / fps;
  double total = seconds + frameRemainder_;
  // Whole frames only; a remainder is carried to the next call so time is never lost.
  long frames = static_cast<long>(std::floor(total / dt + 1e-9));
  frameRemainder_ = total - frames * dt;
  for (long i = 0; i < frames && !game.quitRequested; ++i) {
    // The device clock follows the frames' total to the tick, so no frame rate drifts from another.
    ++framesRun_;
    // Rounding the running total, not each step, stops errors from adding up. At 60 fps the totals
    // are 166667, 333333 and 500000 ticks, so the steps are 166667, 166666 and 166667. Adding
    // differences also keeps clock moves made elsewhere.
    int64_t ticks = std::llround(static_cast<double>(framesRun_) / fps * 1e7);
    platform.clock.Advance(static_cast<double>(ticks - clockTicks_) / 1e7);
    clockTicks_ = ticks;
    // Waiting before the frame ties replies to frames rather than to the network's real speed.
    if (network && waitForNetwork_) network->WaitAll();
    game.Frame(dt);
  }
}

// The callbacks hold the session by reference, so it must outlive the host. The first time
// callback runs frames; the second moves only the clock.
ScriptHost HostFor(HeadlessSession& s) {
  return ScriptHost{s.game, [&s](double sec) { s.Advance(sec); }, [&s](double sec) { s.platform.clock.Advance(sec); },
                    [&s](bool paused) { paused ? s.Pause() : s.Resume(); }, [&s] { s.Quit(); }};
}

}  // namespace halvane
