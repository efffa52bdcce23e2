#pragma once
// The command language of `halvane-cli sim --script` and the in-game debug console.
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace halvane {

struct Game;

// The longest span of game time a run or one `wait` may ask for: about eleven and a half days.
constexpr double kMaxScriptSeconds = 1e6;
// A script line longer than this is refused as it is read, so a file with no line ends costs no memory.
constexpr size_t kMaxScriptLineLength = 4096;

struct ScriptHost {
  Game& game;
  std::function<void(double)> advance;  // run the game for that many seconds of device time
  std::function<void(double)> moveClock;  // move the device clock by hand
  std::function<void(bool)> pause;        // to the background (true) or back (false)
  std::function<void()> quit;
};

struct ScriptResult {
  int exitCode = 0;  // 0 ran to the end or quit, 2 a line failed
  bool quit = false;
};

// Runs every line; stops at the first bad line with a message naming it on `err`.
ScriptResult RunScript(ScriptHost& host, std::string_view text, std::ostream& out, std::ostream& err);
// The same, reading the lines from `in` as they run.
ScriptResult RunScript(ScriptHost& host, std::istream& in, std::ostream& out, std::ostream& err);
// Runs one command line (the debug console); returns an error text, or empty when it ran.
std::string RunCommand(ScriptHost& host, std::string_view line, std::ostream& out, bool* quit = nullptr);
// Every field, register and operation the language reaches, one line each with its kind; with a word,
// only the names that hold it (any case).
void ListScriptNames(const Game& game, std::ostream& out, std::string_view containing = {});

}  // namespace halvane
