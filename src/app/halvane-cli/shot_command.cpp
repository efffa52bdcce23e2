/*
 * Plays the game without a window and leaves the run's last frame as a picture. The options are
 * bound straight to a shared ShotOptions, except the size and the server choice, which arrive as
 * text and are worked out in the callback before RunShot gets the whole set. Bad values for these
 * two end with exit code 2; otherwise the exit code is whatever RunShot returns.
 */
#include <cstdio>
#include <iostream>

#include "checks.h"
#include "commands.h"
#include "run/online_services.h"
#include "run/shot.h"

namespace halvane::cli {

void AddShotCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand("shot", "run the game headless and write its last frame as a PNG");
  auto o = std::make_shared<ShotOptions>();
  auto size = std::make_shared<std::string>("1080x1920");
  cmd->add_option("--data-dir", o->dataDir, "data folder to start from (default: a new game in a scratch folder)")
      ->check(Folder());
  cmd->add_option("--script", o->scriptPath, "script file of commands")->check(CLI::ExistingFile);
  cmd->add_option("--seconds", o->seconds, "seconds to run after the script")->check(Span());
  cmd->add_option("--out", o->outPath, "PNG file to write")->required();
  cmd->add_option("--size", *size, "picture size WxH, each from 64 to 8192");
  cmd->add_option("--seed", o->seed, "random seed");
  auto server = std::make_shared<std::string>();
  cmd->add_option("--server", *server,
                  "online services: off (the default), embedded (a halvane-server of its own) or the address of one");
  cmd->callback([o, size, server] {
    // `used` gets the number of characters read through %n, which sscanf leaves out of its result,
    // hence the 3. "1080x1920" reads 9 of 9 characters and passes; "1080x1920px" reads 9 of 11 and
    // is refused.
    int w = 0, h = 0, used = 0;
    char x = 0;
    // The whole text is the size: nothing may follow the height.
    if (std::sscanf(size->c_str(), "%d%c%d%n", &w, &x, &h, &used) != 3 || used != static_cast<int>(size->size()) ||
        (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 8192 || h > 8192) {
      std::cerr << "shot: --size takes WxH, each from 64 to 8192, e.g. 1080x1920, not " << *size << "\n";
      ExitCode() = 2;
      return;
    }
    o->width = w;
    o->height = h;
    std::string serverError;
    // Held until the callback ends, so the services outlast the run in RunShot that uses their
    // address.
    std::unique_ptr<OnlineServices> online = ScriptedRunServices(o->dataDir, *server, "", &serverError);
    if (!online) {
      std::cerr << "shot: " << serverError << '\n';
      ExitCode() = 2;
      return;
    }
    online->SetLog([](const std::string& line) { std::cerr << line << '\n'; });
    if (online->Online()) {
      o->serverUrl = online->BaseUrl();
      o->serverClockFile = online->ClockFile();
    }
    ExitCode() = RunShot(*o);
  });
}

}  // namespace halvane::cli
