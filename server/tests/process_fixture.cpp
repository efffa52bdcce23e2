/*
 * Runs the server executable as a child process for tests and collects its output and exit status.
 * A ServerProcess is usable once constructed, because the constructor waits for the child to write
 * its port to a file; StopWith signals and reaps it, and the destructor kills a child still
 * running. RunServerCommand instead runs one command to its end. Both start the child with Spawn
 * and reap it through Wait.
 */
#include "process_fixture.h"

#include <algorithm>

#include "server_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace halvane::server::testing {

namespace {

pid_t Spawn(const std::vector<std::string>& args, const std::string& outFile, const std::vector<std::string>& env = {}) {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<char*> argv;
    std::string exe = HALVANE_SERVER_EXE;
    argv.push_back(exe.data());
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    // Reached only if execv failed. _exit keeps the child from running the exit handlers and
    // flushing the buffers copied from the test process.
    _exit(127);
  }
  return pid;
}

// Folds both endings into one number, as shells do: an exit code as it is, SIGKILL as 128 + 9 =
// 137.
int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

ServerProcess::ServerProcess(const std::string& dir, std::vector<std::string> args, int port, std::vector<std::string> env)
    : dir_(dir) {
  static int instance = 0;
  std::string tag = std::to_string(++instance);
  std::string portFile = dir + "/port" + tag;
  // A port file left in the same folder by an earlier run would be read below as this server's
  // port.
  unlink(portFile.c_str());
  args.insert(args.end(), {"--listen", "127.0.0.1:" + std::to_string(port), "--port-file", portFile});
  // Tests open groups dated now, whatever the weekday.
  if (std::find(args.begin(), args.end(), "--schedule") == args.end())
    args.insert(args.end(), {"--schedule", WriteEveryDaySchedule(dir)});
  log_ = dir + "/server" + tag + ".log";
  pid_ = Spawn(args, log_, env);
  // Polls for about 10 s. A missing or still empty file just fails the read and is tried again.
  for (int i = 0; i < 1000; ++i) {
    std::ifstream in(portFile);
    if (in >> port_ && port_ > 0) return;
    int status = 0;
    // WNOHANG only looks, so a child that died at start is reported at once with its log.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("halvane-server exited at start: " + Log());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("halvane-server did not start listening: " + Log());
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) StopWith(SIGKILL);
}

int ServerProcess::StopWith(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int status = Wait(pid_);
  // The child is reaped and its pid may be reused, so later calls must not signal it.
  pid_ = -1;
  return status;
}

std::string ServerProcess::Log() const { return ReadFile(log_); }

int RunServerCommand(const std::vector<std::string>& args, std::string& out) {
  char tmpl[] = "/tmp/halvane-server-cmd-XXXXXX";
  int fd = mkstemp(tmpl);
  // Only the unique name is needed; Spawn opens the file again by path.
  close(fd);
  int status = Wait(Spawn(args, tmpl));
  out = ReadFile(tmpl);
  unlink(tmpl);
  return status;
}

}  // namespace halvane::server::testing
