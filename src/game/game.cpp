#include "game/game.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "game/script.h"
#include "ui/content_problem_screen.h"

namespace halvane {

// Every public field and operation of the controllers (generated from their headers).
void RegisterAllFields(Game& g, FieldRegistry& r);

Game::Game(PlatformServices services)
    : platform(services)
#define HALVANE_CONTROLLER_INIT(Class, member, header, scripted) , member(*this)
      HALVANE_CONTROLLERS(HALVANE_CONTROLLER_INIT)
#undef HALVANE_CONTROLLER_INIT
{
  routines.Log([this](const std::string& line) { Log(line); });
  // Scene references the screen builds for the other controllers.
  saveLoad.loadErrorPanel = uiManager.loadProblemPanel.root;
  uiManager.notificationsOff = &notifications.notificationsOffBool;
  codes.codeText = uiManager.codes.codeField;
  themes.lockPanel = uiManager.theme.lockPanel;
  themes.lockPanelText = uiManager.theme.lockPanelText;
  themes.newThemePopUp = uiManager.newThemePopUp.root;
  themes.newThemePopUpNameText = uiManager.newThemePopUp.newThemePopUpNameText;
  themes.tutorialArrow1 = uiManager.newThemePopUp.tutorialArrow1;
  themes.tutorialArrow2 = uiManager.theme.tutorialArrow2;
  uiManager.console.runner = [this](const std::string& line) { return RunConsoleLine(line); };
  uiManager.console.catchUp = [this](double seconds) {
    // The running game catches up: frames at 60 per second of the slice.
    long frames = std::lround(seconds * 60);
    for (long i = 0; i < frames && !quitRequested; ++i) Frame(1.0 / 60);
  };
  saveLoad.DeclareAllSaved();
  RegisterAllFields(*this, fields);
  main.Reflect(fields);
  uiManager.Reflect(fields);
}

void Game::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  CheckContent();
  playfield.Build();
}

void Game::Start() {
  Prepare();
  // Never play on without the content: a blank playfield would spawn balls forever and save that world.
  if (ContentIsDamaged()) {
    ShowContentProblem(*this);
    return;
  }
  switch (saveLoad.Awake()) {
    case SaveLoad::StartFrom::SavedGame: InitialiseLoadedGame(); break;
    case SaveLoad::StartFrom::NewGame: saveLoad.Reset(); break;  // its initialisations in the reset order
    case SaveLoad::StartFrom::Nothing: break;                     // the player chooses on the load panel
  }
  saveLoad.FinishStartUp();
  // The start behaviours, in this order; each starts its controller's routines.
#define HALVANE_START_STEP(member, operation) member.operation();
  HALVANE_START_ORDER(HALVANE_START_STEP)
#undef HALVANE_START_STEP
  if (saveLoad.loadProblem.Any()) uiManager.loadProblemPanel.Open();
  uiManager.ApplyViewMarks();  // the first frame shows the started game
}

void Game::InitialiseLoadedGame() {
  main.SetUpWalls();
  saveLoad.idleCalcFromSaveLoadBool = true;
#define HALVANE_LOAD_STEP(member, operation) member.operation();
  HALVANE_LOAD_ORDER(HALVANE_LOAD_STEP)
#undef HALVANE_LOAD_STEP
  saveLoad.loadingBool = false;
}

void Game::Frame(double realSeconds) {
  if (ContentIsDamaged()) {
    ContentProblemStep(*this);
    scene.pointer.EndFrame();
    scene.keyboard.EndFrame();
    return;
  }
  // Answers that came in since the last frame are applied first, on this thread, before anything reads them.
  Network().Pump();
  saveLoad.ApplyFinishedSaves();
  // Input first, so what the player did acts on this frame's physics.
  uiManager.InputStep();
  frameTime_ += realSeconds * timeScale;
  const double frameEnd = Routines::OnGrid(frameTime_);
  // Fixed physics steps of 0.02 s, as many as the elapsed game time calls for. What falls due between two
  // steps runs before the later one, each at its own time, so the game is the same at any frame rate.
  constexpr double kFixedStep = 0.02;
  for (;;) {
    const double stepAt = Routines::OnGrid(static_cast<double>(physicsSteps_ + 1) * kFixedStep);
    if (stepAt > frameEnd) break;
    routines.RunDueBefore(stepAt);
    routines.AdvanceTo(stepAt);
    playfield.FixedStep(static_cast<float>(kFixedStep));
    ++physicsSteps_;
  }
  const float frameSeconds = static_cast<float>(realSeconds * timeScale);
  playfield.FrameStep(frameSeconds);
  uiManager.FrameStep(frameSeconds);
  notifications.Step();
  routines.RunDue(frameEnd);
  routines.RunFrameWaiters();
  cashPopUp.FadeStep();
  splatter.FadeStep();
  // This frame's input has been read by everything that reads it.
  scene.pointer.EndFrame();
  scene.keyboard.EndFrame();
}

void Game::PrepareDraw() {
  playfield.view.Sync(*this);
  playfield.view.FillBallBatch(*this);
}

std::string Game::RunConsoleLine(const std::string& line) {
  ScriptHost host{*this,
                  // The wait runs a slice a frame, so the window answers (and Escape stops it).
                  [this](double seconds) { uiManager.console.StartWait(seconds); },
                  [this](double seconds) {
                    if (deviceClockMover) deviceClockMover(seconds);
                  },
                  [this](bool paused) { Pause(paused); }, [this] { Quit(); }};
  std::ostringstream out;
  std::string error = RunCommand(host, line, out);
  return error.empty() ? out.str() : error;
}

const std::string& Game::Term(const std::string& key) const { return uiManager.Term(key); }

void Game::OpenUrl(const std::string& url) {
  if (!urlOpener) {
    Log("Open address: " + url);
    return;
  }
  std::string error = urlOpener(url);
  if (error.empty()) {
    Log("Opened address: " + url);
    return;
  }
  Log("Could not open address " + url + ": " + error);
  view.ShowTip("ui.openAddressFailed");
}

void Game::Pause(bool paused) {
  if (!ContentIsDamaged()) main.OnApplicationPause(paused);
  ads.OnApplicationPause(paused);
}

void Game::Quit() {
  // A game that never loaded has nothing of the player's to save, and would write over their save.
  if (!ContentIsDamaged()) saveLoad.OnApplicationQuit();
  quitRequested = true;
}

}  // namespace halvane
