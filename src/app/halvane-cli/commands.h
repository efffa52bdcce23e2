#pragma once
#include <CLI/CLI.hpp>

namespace halvane::cli {

void AddFormatCommand(CLI::App& app);
void AddSimCommand(CLI::App& app);
void AddSaveCommand(CLI::App& app);
void AddBenchCommand(CLI::App& app);
void AddShotCommand(CLI::App& app);

// The exit status the chosen command set.
int& ExitCode();

}  // namespace halvane::cli
