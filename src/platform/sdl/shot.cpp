/*
 * Plays the game offscreen on a clock moved by hand, optionally runs a script against it, then
 * draws the scene once and saves it as a PNG. SDL and the offscreen screen are set up first, then
 * the session, whose time moves through the local advance function or a script's clock-only step.
 * The return value is 1 when SDL, the screen or the PNG fails, 2 when the script cannot be read or
 * ends with a code other than 0, and 0 otherwise.
 */
#include "platform/sdl/shot.h"

#include <cmath>
#include <filesystem>
#include <random>
#include <fstream>
#include <iostream>
#include <sstream>

#include "game/script.h"
#include "game/session.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/screen_frame.h"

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
  // Without a data folder the shot plays a new game in a scratch folder, removed afterwards.
  struct Scratch {
    // Stays empty when the caller named a data folder, which keeps the destructor from deleting
    // that one. Being declared before the session, the scratch folder is removed after the session
    // is gone.
    std::string dir;
    ~Scratch() {
      std::error_code ec;
      if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
  } scratch;
  std::string dataDir = o.dataDir;
  if (dataDir.empty()) {
    std::random_device rd;
    scratch.dir = (std::filesystem::temp_directory_path() / ("halvane-shot-" + std::to_string(rd()))).string();
    std::filesystem::create_directories(scratch.dir);
    dataDir = scratch.dir;
  }
  SessionOptions so;
  so.dataDir = dataDir;
  so.fps = o.fps;
  so.seed = o.seed;
  so.logToStderr = false;
  so.acceptConsent = false;  // a new game shows its consent panel, as a player would see it
  HeadlessSession session(so);
  Game& game = session.game;
  screen.Scene().Fit(game, o.width, o.height);
  session.Start();

  // Frames with the screen's step, the device clock moving with them.
  double remainder = 0;
  auto advance = [&](double seconds) {
    double dt = 1.0 / o.fps;
    double total = seconds + remainder;
    // Whole frames only, the rest carried over: at 60 fps two calls of 0.025 s run 1 and then 2
    // frames. The 1e-9 keeps a quotient just under a whole number from losing a frame.
    long frames = static_cast<long>(std::floor(total / dt + 1e-9));
    remainder = total - frames * dt;
    for (long i = 0; i < frames && !game.quitRequested; ++i) {
      session.platform.clock.Advance(dt);
      sdl::RunScreenFrame(game, dt);
    }
  };
  advance(1.0 / o.fps);  // the screen's start-up and a first frame
  if (!o.scriptPath.empty()) {
    std::ifstream in(o.scriptPath);
    if (!in) {
      std::cerr << "shot: cannot read " << o.scriptPath << '\n';
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The third member moves the clock alone, so time passes for the game without any frame being
    // run.
    ScriptHost host{game, advance, [&](double s) { session.platform.clock.Advance(s); },
                    [&](bool paused) { paused ? session.Pause() : session.Resume(); }, [&] { session.Quit(); }};
    ScriptResult r = RunScript(host, text.str(), std::cout, std::cerr);
    if (r.exitCode != 0) return 2;
  }
  if (o.seconds > 0) advance(o.seconds);
  advance(1.0 / o.fps);
  screen.Scene().Draw(game);
  if (!screen.SavePng(o.outPath)) {
    std::cerr << "shot: cannot write " << o.outPath << ": " << SDL_GetError() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace halvane
