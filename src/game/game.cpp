#include "game/game.h"

#include <sstream>
#include <stdexcept>

#include "game/script.h"

namespace halvane {

// Every public field and operation of the controllers (generated from their headers).
void RegisterAllFields(Game& g, FieldRegistry& r);

Game::Game(PlatformServices services)
    : platform(services),
      saveLoad(*this),
      converter(*this),
      intSelect(*this),
      main(*this),
      uiManager(*this),
      stage(*this),
      prestige(*this),
      perks(*this),
      boosts(*this),
      cards(*this),
      themes(*this),
      dailyGift(*this),
      codes(*this),
      challenge(*this),
      worldTimeAPI(*this),
      playfabMisc(*this),
      tournamentManager(*this),
      ads(*this),
      notifications(*this),
      music(*this),
      sounds(*this),
      cashPopUp(*this),
      splatter(*this),
      gameAnalytic(*this),
      playfield(*this) {
  routines.Log([this](const std::string& line) { Log(line); });
  // Scene references the screen builds for the other controllers.
  saveLoad.loadErrorPanel = uiManager.loadErrorPanel;
  uiManager.notificationsOff = &notifications.notificationsOffBool;
  uiManager.consoleRunner = [this](const std::string& line) { return RunConsoleLine(line); };
  RegisterAllFields(*this, fields);
  main.Reflect(fields);
  uiManager.Reflect(fields);
}

void Game::Start() {
  converter.CreateInstance();
  playfield.Build();
  saveLoad.Awake();
  main.Start();
  uiManager.Start();
}

void Game::Frame(double realSeconds) {
  double scaled = realSeconds * timeScale;
  // Fixed physics steps of 0.02 s, as many as the elapsed game time calls for.
  constexpr double kFixedStep = 0.02;
  physicsAccumulator_ += scaled;
  while (physicsAccumulator_ >= kFixedStep - 1e-9) {
    physicsAccumulator_ -= kFixedStep;
    playfield.FixedStep(static_cast<float>(kFixedStep));
  }
  playfield.FrameStep(static_cast<float>(scaled));
  uiManager.FrameStep(static_cast<float>(scaled));
  frameTime_ += scaled;
  routines.RunDue(frameTime_);
  routines.RunFrameWaiters();
  playfield.view.Sync(*this);
  // This frame's input has been read by everything that reads it.
  scene.pointer.EndFrame();
  scene.keyboard.EndFrame();
}

std::string Game::RunConsoleLine(const std::string& line) {
  ScriptHost host{*this,
                  [this](double seconds) {
                    // The running game catches up: frames at 60 per second of the span.
                    long frames = static_cast<long>(seconds * 60);
                    for (long i = 0; i < frames && !quitRequested; ++i) Frame(1.0 / 60);
                  },
                  [this](double seconds) {
                    if (deviceClockMover) deviceClockMover(seconds);
                  },
                  [this](bool paused) { Pause(paused); }, [this] { Quit(); }};
  std::ostringstream out;
  std::string error = RunCommand(host, line, out);
  return error.empty() ? out.str() : error;
}

void Game::OpenUrl(const std::string& url) {
  if (urlOpener) urlOpener(url);
  else Log("Open address: " + url);
}

void Game::Pause(bool paused) { main.OnApplicationPause(paused); }

void Game::Quit() {
  saveLoad.OnApplicationQuit();
  quitRequested = true;
}

}  // namespace halvane
