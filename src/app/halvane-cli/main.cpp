// halvane-cli: the game without a window — sim, save files, the formatter, benchmarks, screenshots.
#include <CLI/CLI.hpp>
#include <iostream>

#include "commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Halvane command-line tools"};
  app.require_subcommand(1);
  halvane::cli::AddFormatCommand(app);
  halvane::cli::AddSimCommand(app);
  halvane::cli::AddSaveCommand(app);
  halvane::cli::AddBenchCommand(app);
  halvane::cli::AddShotCommand(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return halvane::cli::ExitCode();
}
