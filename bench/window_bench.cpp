/*
 * Starts the game once per frame cap in a fresh data folder, kills it after the given time and
 * reads its CPU time and peak memory from the kernel's account of that child. RunFor does one such
 * run and marks it ok only if a signal ended the game. RunWindowBench gives up at the first run
 * that isn't ok, else compares two of the rows for its verdict.
 */
#include "window_bench.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace halvane {

namespace {

namespace fs = std::filesystem;

struct WindowRun {
  bool ok = false;
  double cpuSeconds = 0;
  double peakMiB = 0;
};

// The game beside this program: both are built into the same folder.
std::string GameProgram() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : (self.parent_path() / "halvane").string();
}

WindowRun RunFor(const std::string& program, const std::string& cap, double seconds) {
  WindowRun run;
  std::string tmpl = (fs::temp_directory_path() / "halvane-window-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return run;
  const std::string dir = tmpl;
  // The temporary stream is closed here, so the settings are on file before the child starts.
  std::ofstream(dir + "/prefs.json") << "{\"frameCap\": \"" << cap << "\"}\n";
  pid_t child = ::fork();
  if (child == 0) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execl(program.c_str(), program.c_str(), "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (child > 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    // A game that quit by itself, or the exit code 127 after a failed exec, is not a signalled end
    // and leaves ok false.
    if (::wait4(child, &status, 0, &usage) == child && WIFSIGNALED(status)) {
      run.ok = true;
      run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                       usage.ru_stime.tv_usec / 1e6;
      // Linux gives ru_maxrss in KiB: 204800 is 200 MiB.
      run.peakMiB = usage.ru_maxrss / 1024.0;
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return run;
}

}  // namespace

int RunWindowBench(std::ostream& out, double seconds) {
  std::string program = GameProgram();
  if (program.empty() || !fs::exists(program)) {
    out << "bench window: no game program beside this one (" << program << ")\n";
    return 1;
  }
  struct Row {
    const char* cap;
    WindowRun run;
  };
  // The verdict picks rows by position, 0 for vsync and 2 for 60, so keep this order.
  std::vector<Row> rows = {{"vsync", {}}, {"30", {}}, {"60", {}}, {"unlimited", {}}};
  out << fmt::format("bench window: the game offscreen for {:g} s under each frame cap ({} cores)\n", seconds,
                     std::thread::hardware_concurrency());
  for (Row& row : rows) {
    row.run = RunFor(program, row.cap, seconds);
    if (!row.run.ok) {
      out << "bench window: the game did not run under cap " << row.cap << '\n';
      return 1;
    }
    out << fmt::format("  cap {:<10} cpu {:7.2f} s ({:5.2f} cores)  peak memory {:7.1f} MiB\n", row.cap,
                       row.run.cpuSeconds, row.run.cpuSeconds / seconds, row.run.peakMiB);
  }
  // The tiny floor avoids dividing by zero; 1.8 s against 1.0 s gives 1.8, which meets the goal.
  double ratio = rows[0].run.cpuSeconds / std::max(rows[2].run.cpuSeconds, 1e-9);
  bool met = ratio <= 2.0;
  out << fmt::format("verdict: the default cap's CPU is {:.2f}x the 60 fps cap's (goal at most 2x): {}\n", ratio,
                     met ? "met" : "NOT met");
  return met ? 0 : 2;
}

}  // namespace halvane
