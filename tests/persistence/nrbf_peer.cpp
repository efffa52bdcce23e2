/*
 * Runs the reference save peer as a shell command and passes data to and from it through temporary
 * files. Writing sends a text file in and reads a save file back, while reading sends a save file
 * in and takes the text from standard output. The peer's exit code decides success in both
 * directions. Working files get fresh numbered names in a directory chosen once per process, and
 * are removed after the call.
 */
#include "persistence/nrbf_peer.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace halvane::test {
namespace {

// The directory is made on first use and then reused. mkdtemp replaces the X characters inside
// pattern itself, so the string must be writable. If it fails, the system's temporary directory is
// used directly.
std::filesystem::path WorkDir() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvane-peer-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::filesystem::temp_directory_path();
    return std::filesystem::path(pattern);
  }();
  return dir;
}

// The atomic counter gives each call its own number, even across threads, as in f0.txt and then
// f1.dat.
std::filesystem::path FreshPath(const char* extension) {
  static std::atomic<int> counter{0};
  return WorkDir() / ("f" + std::to_string(counter++) + extension);
}

// Inside single quotes the shell has no escape, so a quote closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a command with a UTF-8 locale (Mono's console otherwise writes '?' for non-ASCII text);
// stdout goes to output, and stderr too on failure.
int Run(const std::string& command, std::string* output) {
  auto err = FreshPath(".err");
  std::string full = "LANG=C.UTF-8 LC_ALL=C.UTF-8 " + command + " 2>" + Quote(err.string());
  FILE* pipe = ::popen(full.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  int status = ::pclose(pipe);
  // A command ended by a signal has no exit status and is reported as -1.
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code != 0) {
    std::ifstream e(err, std::ios::binary);
    output->append(std::istreambuf_iterator<char>(e), {});
  }
  std::filesystem::remove(err);
  return code;
}

}  // namespace

// $HALVANE_NRBF_PEER first, as the save bench reads it; else the copy beside the source tree.
std::string PeerPath() {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("HALVANE_NRBF_PEER"); env && *env) return env;
  return HALVANE_NRBF_PEER;
}

std::string PeerProblem(const std::string& path) {
  if (!std::filesystem::exists(path))
    return "the reference save peer is not at " + path + " (set HALVANE_NRBF_PEER to its nrbf-peer script)";
  std::string out;
  if (Run("command -v mono && command -v mcs", &out) != 0)
    return "the reference save peer needs mono (apt-get install mono-mcs mono-runtime)";
  return {};
}

// The answer is worked out once, so changing the environment variable later has no effect on it.
bool PeerAvailable() {
  static const bool available = PeerProblem(PeerPath()).empty();
  return available;
}

PeerWriteResult PeerWrite(const std::string& text) {
  PeerWriteResult result;
  auto in = FreshPath(".txt");
  auto out = FreshPath(".dat");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // peer starts.
  std::ofstream(in, std::ios::binary) << text;
  if (Run(Quote(PeerPath()) + " write " + Quote(in.string()) + " " + Quote(out.string()), &result.output) == 0) {
    std::ifstream f(out, std::ios::binary);
    result.bytes = std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  return result;
}

PeerReadResult PeerRead(std::span<const uint8_t> bytes) {
  PeerReadResult result;
  auto in = FreshPath(".dat");
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<std::streamsize>(bytes.size()));
  result.ok = Run(Quote(PeerPath()) + " read " + Quote(in.string()), &result.text) == 0;
  std::filesystem::remove(in);
  return result;
}

}  // namespace halvane::test
