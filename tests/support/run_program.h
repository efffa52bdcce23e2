#pragma once
// Runs a real program of the build through the shell and keeps what it said and how it ended.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace halvane::test {

struct ProgramRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// `command` is a shell command line; `timeout` stops a run that would not end (exit 124).
inline ProgramRun RunProgram(const std::string& command, int timeoutSeconds = 60) {
  std::string line = "timeout " + std::to_string(timeoutSeconds) + " " + command + " 2>&1";
  ProgramRun r;
  FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
  int status = ::pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string Cli(const std::string& args) { return "'" HALVANE_CLI "' " + args; }

}  // namespace halvane::test
