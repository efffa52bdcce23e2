#include "run/shot.h"

#include <fstream>
#include <memory>
#include <iostream>
#include <sstream>

#include "platform/sdl/offscreen.h"
#include "run/frame_driver.h"
#include "run/session.h"
#include "ui/content_problem_screen.h"

namespace halvane {

int RunShot(const ShotOptions& o) {
  sdl::SdlLibraries libs;
  if (!libs.ok) {
    std::cerr << "shot: SDL could not start: " << SDL_GetError() << '\n';
    return 1;
  }
  sdl::Offscreen screen(o.width, o.height);
  if (!screen.Ok()) {
    std::cerr << "shot: " << screen.Error() << '\n';
    return 1;
  }
  // Without a data folder the session plays a new game in a scratch folder, removed afterwards.
  SessionOptions so;
  so.dataDir = o.dataDir;
  so.fps = o.fps;
  so.seed = o.seed;
  so.serverUrl = o.serverUrl;
  so.serverClockFile = o.serverClockFile;
  so.logToStderr = false;
  so.acceptConsent = false;  // a new game shows its consent panel, as a player would see it
  std::unique_ptr<HeadlessSession> made;
  try {
    made = std::make_unique<HeadlessSession>(so);
  } catch (const DataDirTaken& e) {
    std::cerr << "shot: " << e.what() << '\n';
    return 1;
  }
  HeadlessSession& session = *made;
  Game& game = session.game;
  FitScreen(screen.Scene(), game, o.width, o.height);
  session.Start();
  if (game.ContentIsDamaged()) {
    std::cerr << "shot: the game's content is damaged:\n" << ContentProblemText(game) << '\n';
    return 3;
  }

  session.Advance(1.0 / o.fps);  // the screen's start-up and a first frame
  if (!o.scriptPath.empty()) {
    std::ifstream in(o.scriptPath, std::ios::binary);
    if (!in) {
      std::cerr << "shot: cannot read " << o.scriptPath << '\n';
      return 2;
    }
    ScriptHost host = HostFor(session);
    ScriptResult r = RunScript(host, in, std::cout, std::cerr);
    if (r.exitCode != 0) return 2;
  }
  if (o.seconds > 0) session.Advance(o.seconds);
  session.Advance(1.0 / o.fps);
  // Drawn as a still screen is: the later frames come from the pictures kept of what stands still.
  game.PrepareDraw();
  for (int i = 0; i < 3; ++i) screen.Scene().Draw(game.scene, game.main.mainCamera);
  if (!screen.SavePng(o.outPath)) {
    std::cerr << "shot: cannot write " << o.outPath << ": " << SDL_GetError() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace halvane
