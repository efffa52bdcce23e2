// halvane-cli: the game without a window — sim, save files, the formatter, benchmarks, screenshots.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "commands.h"

namespace {

// The word where a command is expected names none: say which word, not only that one is missing.
const char* UnknownCommand(CLI::App& app, int argc, char** argv) {
  CLI::App* level = &app;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word.empty() || word[0] == '-') return nullptr;  // options are CLI11's to judge
    auto subs = level->get_subcommands([](CLI::App*) { return true; });
    if (subs.empty()) return nullptr;
    CLI::App* next = nullptr;
    for (CLI::App* s : subs)
      if (s->check_name(word)) next = s;
    if (!next) return argv[i];
    level = next;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Halvane command-line tools"};
  app.require_subcommand(1);
  // --help shows every option's default.
  app.option_defaults()->always_capture_default();
  halvane::cli::AddFormatCommand(app);
  halvane::cli::AddSimCommand(app);
  halvane::cli::AddSaveCommand(app);
  halvane::cli::AddBenchCommand(app);
  halvane::cli::AddShotCommand(app);
  if (const char* word = UnknownCommand(app, argc, argv)) {
    std::cerr << "unknown command: " << word << "\nRun with --help for the commands.\n";
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return halvane::cli::ExitCode();
}
