/*
 * Builds the CLI11 validators that refuse a bad option value before any command runs. Each returns
 * an empty string to accept the text, or the message to show; limits are inclusive and captured by
 * value, since the validator outlives the call that made it.
 */
#include "checks.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "game/script.h"

namespace halvane::cli {

namespace {

// 1000000 rather than 1e+06: a limit reads as the number it is.
std::string Short(double v) {
  return v == std::floor(v) && std::fabs(v) < 1e15 ? fmt::format("{:.0f}", v) : fmt::format("{:g}", v);
}

}  // namespace

CLI::Validator FiniteRange(double lo, double hi) {
  std::string range = Short(lo) + " to " + Short(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        double v = 0;
        // The finite test has to stand beside the range test: NaN compares false with both limits
        // and would pass the next line.
        if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v)) return "takes a number from " + range + ", not " + text;
        if (v < lo || v > hi) return "takes a number from " + range + ", not " + text;
        return {};
      },
      "FLOAT in " + range);
}

CLI::Validator Span() {
  // Only the help text changes here; a refusal still uses FiniteRange's wording.
  return FiniteRange(0, kMaxScriptSeconds).description("SECONDS from 0 to " + Short(kMaxScriptSeconds));
}

CLI::Validator WholeRange(long lo, long hi) {
  std::string range = std::to_string(lo) + " to " + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        long v = 0;
        if (!CLI::detail::lexical_cast(text, v) || v < lo || v > hi) return "takes a whole number from " + range + ", not " + text;
        return {};
      },
      "INT in " + range);
}

CLI::Validator Folder() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::error_code ec;
        // With the error code, status reports a failure instead of throwing; a missing path does
        // not count as existing and is accepted.
        auto status = std::filesystem::status(text, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) return "is not a folder: " + text;
        return {};
      },
      "FOLDER");
}

}  // namespace halvane::cli
