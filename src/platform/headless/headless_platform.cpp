/*
 * Sets up the headless platform's data folder and the files under it.
 */
#include "platform/headless/headless_platform.h"

#include <filesystem>

namespace halvane {

namespace {
std::string Prepare(const std::string& dir) {
  if (!dir.empty()) {
    std::error_code ec;
    // With the error code, a folder that cannot be created does not throw here.
    std::filesystem::create_directories(dir, ec);
  }
  return dir;
}
}  // namespace

// dataDir is declared first, so the folder is made before prefs and analytics derive their paths
// from it.
HeadlessPlatform::HeadlessPlatform(std::string dir, DateTime startLocal, uint32_t seed, bool logToStderr)
    : dataDir(Prepare(dir)),
      clock(startLocal),
      random(seed),
      prefs(dataDir.empty() ? std::string() : dataDir + "/prefs.json"),
      analytics(dataDir.empty() ? std::string() : dataDir + "/analytics.log") {
  log.SetStderr(logToStderr);
  log.Capture(true);
  if (!dataDir.empty()) log.OpenFile(dataDir + "/halvane.log");
}

}  // namespace halvane
