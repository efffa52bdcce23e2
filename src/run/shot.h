#pragma once
// `halvane-cli shot`: run the game headless like `sim` and write its last frame as a PNG.
#include <string>

namespace halvane {

struct ShotOptions {
  std::string dataDir;     // empty: a game in memory only
  std::string scriptPath;  // optional script of the sim language, run before the seconds
  double seconds = 0;
  std::string outPath;
  int width = 1080;
  int height = 1920;
  double fps = 60;
  unsigned seed = 1;
  std::string serverUrl, serverClockFile;  // online against that halvane-server (see SessionOptions)
};

// 0 written, 1 could not draw or write, 2 the script failed.
int RunShot(const ShotOptions& options);

}  // namespace halvane
