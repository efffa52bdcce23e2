/*
 * Picks the folder the game's content is read from: AssetsDir gathers candidate places from the
 * environment, the running program's path and two build-time macros, and FindAssetsDir returns the
 * first that qualifies, with HoldsAssets as its test.
 */
#include "platform/assets.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace halvane {

bool HoldsAssets(const std::string& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_regular_file(std::filesystem::path(dir) / "stages" / "playfield.json", ec);
}

std::string FindAssetsDir(const AssetsPlaces& p, bool (*exists)(const std::string& dir)) {
  // Returned without asking `exists`, as is the source folder at the end, so callers can receive a
  // folder that holds no content.
  if (!p.override_.empty()) return p.override_;
  if (!p.executable.empty()) {
    std::filesystem::path bin = std::filesystem::path(p.executable).parent_path();
    for (const auto& dir : {bin / ".." / "share" / "halvane" / "assets", bin / "assets"})
      if (exists(dir.lexically_normal().string())) return dir.lexically_normal().string();
  }
  if (exists(p.installed)) return p.installed;
  return p.source;
}

std::string AssetsDir() {
  AssetsPlaces p;
  if (const char* env = std::getenv("HALVANE_ASSETS_DIR"); env && *env) p.override_ = env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) p.executable = exe.string();
  p.installed = HALVANE_INSTALL_ASSETS;
  p.source = HALVANE_SOURCE_ASSETS;
  return FindAssetsDir(p, HoldsAssets);
}

}  // namespace halvane
