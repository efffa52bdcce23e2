#pragma once
// Where the game's content (assets/) is: found once per call, so the built game runs from any folder.
#include <string>

namespace halvane {

// $HALVANE_ASSETS_DIR when set; else beside the executable (../share/halvane/assets, then ./assets),
// then the install prefix's share/halvane/assets, and the source tree's assets last.
std::string AssetsDir();

// The same choice over given places; `exists` tells whether a folder holds the content.
struct AssetsPlaces {
  std::string override_;    // from the environment; empty: none
  std::string executable;   // the running program's path; empty: unknown
  std::string installed;    // the install prefix's folder
  std::string source;       // the source tree's folder
};
std::string FindAssetsDir(const AssetsPlaces& places, bool (*exists)(const std::string& dir));
// Whether `dir` holds the game's content (its stage files).
bool HoldsAssets(const std::string& dir);

}  // namespace halvane
