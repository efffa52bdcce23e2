/*
 * Holds the exit status that the commands share and the format command, which prints one line per
 * amount. Status starts at 0, so a command that never writes it ends as success.
 */
#include <iostream>

#include "commands.h"
#include "core/number_format.h"

namespace halvane::cli {

int& ExitCode() {
  static int code = 0;
  return code;
}

void AddFormatCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand("format", "format amounts as the game shows them");
  auto sci = std::make_shared<bool>(false);
  auto values = std::make_shared<std::vector<std::string>>();
  cmd->add_flag("--sci", *sci, "scientific notation on");
  cmd->add_option("values", *values, "amounts in round-trip decimal form, NaN, Infinity or -Infinity")->required();
  cmd->callback([sci, values] {
    for (const auto& text : *values) {
      auto v = ParseRoundTrip(text);
      // Stops at the first bad amount: for 1 x 2, the line for 1 is already printed and 2 is never
      // reached.
      if (!v) {
        std::cerr << "format: not a number: " << text << '\n';
        ExitCode() = 2;
        return;
      }
      std::cout << FormatNumberText(*v, false, *sci) << '\n';
    }
  });
}

}  // namespace halvane::cli
