// `halvane --time-startup`: the game's start-up to its first frame on screen, against the floor (a minimal
// SDL program built with the benches that makes the same window and renderer and presents one frame).
// Both are started as fresh processes, in turn, and timed from the start until they report their first
// frame, so the loading of the program and its libraries counts for both.
#include "startup_timing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

extern char** environ;

namespace halvane {

namespace {

// Milliseconds from the start of the program until it writes a line on standard output; none if it fails.
std::optional<double> TimeToFirstLine(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  auto t0 = std::chrono::steady_clock::now();
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::optional<double> ms;
  char c = 0;
  if (!failed) {
    while (read(out[0], &c, 1) == 1)
      if (c == '\n') {
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        break;
      }
    char rest[256];
    while (read(out[0], rest, sizeof rest) > 0) {
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ms.reset();
  }
  close(out[0]);
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int TimeStartup(const std::string& dataDir, int rounds) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path floor = self.parent_path() / "halvane-startup-floor";
  if (ec || !std::filesystem::exists(floor)) {
    std::cerr << "halvane: --time-startup needs halvane-startup-floor beside the game (it is built with the benches)\n";
    return 1;
  }
  std::vector<double> game, bare, ratio;
  for (int r = 0; r < rounds; ++r) {
    auto f = TimeToFirstLine({floor.string()});
    auto g = TimeToFirstLine({self.string(), "--data-dir", dataDir, "--first-frame"});
    if (!f || !g) {
      std::cerr << "halvane: " << (f ? "the game" : "halvane-startup-floor") << " did not show its first frame\n";
      return 1;
    }
    bare.push_back(*f);
    game.push_back(*g);
    ratio.push_back(*g / *f);
    std::printf("round %d: minimal SDL program %.1f ms, halvane %.1f ms, %.2fx\n", r, *f, *g, *g / *f);
  }
  auto range = [](const std::vector<double>& v) {
    char s[80];
    std::snprintf(s, sizeof s, "%.2f [%.2f-%.2f]", Median(v), *std::min_element(v.begin(), v.end()),
                  *std::max_element(v.begin(), v.end()));
    return std::string(s);
  };
  std::printf("halvane: first frame %.1f ms after launch, minimal SDL program %.1f ms (medians of %d rounds in turn)\n",
              Median(game), Median(bare), rounds);
  std::printf("halvane: start-up / minimal SDL program = %s (goal at most 1.3: %s)\n", range(ratio).c_str(),
              Median(ratio) <= 1.3 ? "met" : "not met");
  return 0;
}

}  // namespace halvane
