#pragma once
// Pictures and sounds the game paints or synthesizes, kept in a file after the first run: the next
// start reads them back instead of making them again. A file from another build is not used.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace halvane::sdl {

// The file for `name` in `dir` (empty dir: none), marked with the build of the code that makes it
// (`HALVANE_BUILD_STAMP` in that code's own file), so what an older painter or synthesizer made is ignored.
// A stamp taken here would be whichever including file the linker kept, not the maker's.
#define HALVANE_BUILD_STAMP (__DATE__ " " __TIME__)
inline std::string MadeOncePath(const std::string& dir, const std::string& name, const char* makerBuild) {
  if (dir.empty()) return {};
  std::string stamp = makerBuild;
  for (char& c : stamp)
    if (c == ' ' || c == ':') c = '-';
  return dir + "/" + name + "-" + stamp + ".bin";
}

// The values kept in `path` when it holds exactly `count` of them.
template <class T> bool ReadMadeOnce(const std::string& path, std::vector<T>& out, size_t count) {
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in || static_cast<size_t>(in.tellg()) != count * sizeof(T)) return false;
  out.resize(count);
  in.seekg(0);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count * sizeof(T))));
}

// Written to a side file and renamed, so a start that is cut short never leaves half a file.
template <class T> void WriteMadeOnce(const std::string& path, const std::vector<T>& values) {
  if (path.empty()) return;
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(T))))
      return;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return;
  // What an earlier build kept is of no more use.
  std::error_code ec;
  std::filesystem::path kept(path);
  std::string prefix = kept.filename().string();
  prefix = prefix.substr(0, prefix.find('-') + 1);
  for (const auto& e : std::filesystem::directory_iterator(kept.parent_path(), ec)) {
    std::string name = e.path().filename().string();
    if (name != kept.filename().string() && name.rfind(prefix, 0) == 0 && e.path().extension() == ".bin")
      std::filesystem::remove(e.path(), ec);
  }
}

}  // namespace halvane::sdl
