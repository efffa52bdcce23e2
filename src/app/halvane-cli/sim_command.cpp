/*
 * Plays the game without a window for a given span, after an optional script, and prints a summary
 * of the economy at the end. The callback checks its inputs first, then sets up the online
 * services, builds the session from the collected options, starts it, runs the script and advances
 * the remaining seconds. Exit code 2 stands for unusable arguments, 1 for a folder in use or a
 * failed last save, and 3 for damaged content, while a failing script passes on its own code.
 */
#include <filesystem>
#include <memory>
#include <fstream>
#include <iostream>
#include <sstream>

#include "checks.h"
#include "commands.h"
#include "core/number_format.h"
#include "game/script.h"
#include "run/data_lock.h"
#include "run/online_services.h"
#include "run/session.h"
#include "ui/content_problem_screen.h"

namespace halvane::cli {

namespace {

// Filled by the parser and shared with the callback, so the initial values here are the defaults
// of the options. An empty string means that the option was not given.
struct SimArgs {
  std::string dataDir;
  double seconds = 0;
  double fps = 60;
  uint32_t seed = 1;
  std::string start;
  std::string script;
  bool list = false;
  std::string server, serverExe;
};

// Cash is printed twice: as a round-trip number, which loses no precision and suits comparing
// runs, and in the short form that the game's converter makes. Locked stages are listed too, with
// a mark.
void PrintSummary(const Game& g, std::ostream& out) {
  const Main& m = g.main;
  out << "summary: cash = " << FormatRoundTrip(m.cash) << " ($ " << g.converter.GetNumberIntoString(m.cash, false) << ")\n";
  out << "summary: gems = " << m.gems << '\n';
  out << "summary: ballsOnScreen = " << m.ballsOnScreen << '\n';
  out << "summary: ballsSpawnedThisWorld = " << FormatRoundTripFloat(m.ballsSpawnedThisWorld) << '\n';
  out << "summary: activeCashPerSec = " << FormatRoundTrip(m.activeCashPerSec) << '\n';
  for (int s = 0; s < kStageCount; ++s)
    out << "summary: stage " << s << (g.stage.stageUnlocked[s] ? "" : " (locked)")
        << " cashEarnedThisWorld = " << FormatRoundTrip(g.stage.cashEarnedFromStageThisWorld[s]) << '\n';
}

}  // namespace

// The start time as given on the command line: ISO local time.
std::optional<DateTime> ParseStart(const std::string& text) {
  auto v = DateTime::Parse(text);
  if (!v) return std::nullopt;
  // A time that names no zone, such as 2026-05-01T09:30:00, keeps its ticks and is only labelled
  // local; a time of another kind goes through the conversion below.
  if (v->Kind() == DateTimeKind::Unspecified) return DateTime(v->Ticks(), DateTimeKind::Local);
  return v->ToLocalTime();
}

void AddSimCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand("sim", "run the game headless for a span of game time, optionally from a script");
  auto a = std::make_shared<SimArgs>();
  cmd->add_option("--data-dir", a->dataDir, "data folder (save file, log, preferences); default: a fresh temporary folder")
      ->check(Folder());
  cmd->add_option("--seconds", a->seconds, "seconds to run after the script")->check(Span());
  cmd->add_option("--fps", a->fps, "frames per second")->check(FiniteRange(1, 1000));
  cmd->add_option("--seed", a->seed, "random seed");
  cmd->add_option("--start", a->start, "device local time at start, e.g. 2026-05-01T09:30:00; default: the machine's now");
  cmd->add_option("--script", a->script, "script file of commands")->check(CLI::ExistingFile);
  cmd->add_option("--server", a->server,
                  "online services: off (the default), embedded (a halvane-server of its own, on the game's clock) "
                  "or the address of one, e.g. http://192.168.1.20:8640");
  cmd->add_option("--server-exe", a->serverExe, "halvane-server to start for --server embedded (default: beside halvane-cli)");
  cmd->add_flag("--list", a->list, "print every field, register and operation a script reaches, with its kind, and quit");
  cmd->callback([a] {
    // Listing needs a game object to walk but no play: this session is never started, and the
    // other options are ignored.
    if (a->list) {
      SessionOptions quiet;
      quiet.logToStderr = false;
      HeadlessSession session(quiet);
      ListScriptNames(session.game, std::cout);
      return;
    }
    SessionOptions o;
    o.dataDir = a->dataDir;
    // Without --data-dir the session plays in a scratch folder and leaves nothing behind.
    o.fps = a->fps;
    o.seed = a->seed;
    if (!a->start.empty()) {
      o.start = ParseStart(a->start);
      if (!o.start) {
        std::cerr << "sim: --start is not a date-time: " << a->start << '\n';
        ExitCode() = 2;
        return;
      }
    }
    // Opened before any server or session is made, so an unreadable script ends the command with
    // nothing to undo. It must stay open until RunScript, which reads from it directly.
    std::ifstream script;
    if (!a->script.empty()) {
      script.open(a->script, std::ios::binary);
      if (!script) {
        std::cerr << "sim: cannot read " << a->script << '\n';
        ExitCode() = 2;
        return;
      }
    }
    if (!a->dataDir.empty() && !a->server.empty()) {
      // A folder another game holds keeps its server too: no second one on the same database.
      std::string taken;
      // The result is not kept, so this is only an early test ahead of the server's setup. The
      // session can still find the folder taken when it is built, which is why DataDirTaken is
      // caught below.
      if (!DataDirLock::Take(a->dataDir, &taken)) {
        std::cerr << "sim: " << taken << '\n';
        ExitCode() = 1;
        return;
      }
    }
    std::string serverError;
    // Declared before the session, so its server outlives the game that talks to it.
    std::unique_ptr<OnlineServices> online = ScriptedRunServices(a->dataDir, a->server, a->serverExe, &serverError);
    if (!online) {
      std::cerr << "sim: " << serverError << '\n';
      ExitCode() = 2;
      return;
    }
    o.settings = online->Settings();
    if (online->Online()) {
      o.serverUrl = online->BaseUrl();
      o.serverClockFile = online->ClockFile();
    }
    // Declared outside the try block so that the session lives on after it; only the construction
    // is covered by the catch.
    std::unique_ptr<HeadlessSession> made;
    try {
      made = std::make_unique<HeadlessSession>(o);
    } catch (const DataDirTaken& e) {
      std::cerr << "sim: " << e.what() << '\n';
      ExitCode() = 1;
      return;
    }
    HeadlessSession& session = *made;
    online->SetLog([&session](const std::string& line) { session.platform.log.Write(line); });
    session.Start();
    // Tested after Start and before the script, so damaged content never gets as far as a run or a
    // summary.
    if (session.game.ContentIsDamaged()) {
      std::cerr << "sim: the game's content is damaged:\n" << ContentProblemText(session.game) << '\n';
      ExitCode() = 3;
      return;
    }
    ScriptHost host = HostFor(session);
    // Lines are read as they run: a file with no end of line is refused at its first long line.
    ScriptResult r = a->script.empty() ? ScriptResult{} : RunScript(host, script, std::cout, std::cerr);
    // A failed script ends here, without the extra seconds, the Quit call or the summary.
    if (r.exitCode != 0) {
      ExitCode() = r.exitCode;
      return;
    }
    // A script that has quit the game itself gets no extra seconds and no second Quit, but its
    // summary is still printed. Without a script the default result has to pass both tests for the
    // run to go on.
    if (!r.quit) {
      session.Advance(a->seconds);
      session.Quit();
    }
    PrintSummary(session.game, std::cout);
    const SaveLoad& saveLoad = session.game.saveLoad;
    // Read after the quit, so a failure of the closing save shows in the exit code even though the
    // summary was printed.
    if (!saveLoad.saveSuccessfullBool) {
      std::cerr << "sim: the last save failed: " << saveLoad.lastSaveError << '\n';
      ExitCode() = 1;
    }
  });
}

}  // namespace halvane::cli
