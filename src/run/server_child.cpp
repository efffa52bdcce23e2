/*
 * Launches halvane-server as a child process and follows it through files and waitpid. The
 * constructor forks and returns without knowing whether the server came up. The server reports its
 * port by writing the port file, which Port reads and WaitListening polls, while its output goes
 * to a log file in the same folder. pid_ is shared by Exited and the destructor: whichever reaps
 * the child ends its use.
 */
#include "run/server_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace halvane {

std::string FindServerExe() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  // For /opt/build/tools/game this tries /opt/build/tools/halvane-server, then
  // /opt/build/halvane-server. The link to the running program is used so that the working
  // directory does not matter.
  for (const auto& candidate : {self.parent_path() / "halvane-server", self.parent_path() / ".." / "halvane-server"}) {
    if (access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal().string();
  }
  return "";
}

ServerChild::ServerChild(ServerChildOptions o) {
  std::string exe = o.exe.empty() ? FindServerExe() : o.exe;
  if (exe.empty()) throw std::runtime_error("halvane-server was not found beside the game");
  std::filesystem::create_directories(o.folder);
  portFile_ = o.folder + "/halvane-server.port";
  log_ = o.folder + "/halvane-server.log";
  // A port file left by an earlier run would otherwise be taken for this child's port before it
  // has written its own.
  unlink(portFile_.c_str());
  std::vector<std::string> args = {exe,          "--db",        o.folder + "/halvane-server.db",
                                   "--listen",   o.listen, "--port-file",
                                   portFile_};
  args.insert(args.end(), o.args.begin(), o.args.end());
  // The pointers lead into args, which must not change after this. The array is built before the
  // fork because allocating memory in the child is not async-signal-safe.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start halvane-server: fork failed");
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(0);  // the parent went before the line above took hold
    // Appends, so Log() can also return output from earlier runs in the same folder.
    int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    setpgid(0, 0);  // a Ctrl-C in the game's terminal reaches the game, which then stops its server
    execv(argv[0], argv.data());
    // Reached only when exec failed. The constructor has no word of it; the parent sees it as
    // Exited() turning true.
    _exit(127);
  }
  pid_ = pid;
}

ServerChild::~ServerChild() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  for (int i = 0; i < 300; ++i) {  // 3 s for a clean stop, then it is killed
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

int ServerChild::Port() {
  if (port_ > 0) return port_;
  std::ifstream in(portFile_);
  int port = 0;
  if (in >> port && port > 0) port_ = port;
  return port_;
}

int ServerChild::WaitListening(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Ends on a port, a dead child or the deadline, so a server that fails at once does not cost the
  // whole wait.
  while (Port() == 0 && !Exited() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return Port();
}

std::string ServerChild::BaseUrl() {
  return Port() > 0 ? "http://127.0.0.1:" + std::to_string(port_) : std::string();
}

bool ServerChild::Exited() {
  if (pid_ <= 0) return true;
  if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
    // Once reaped, the process id can be given to another process, so it is forgotten here and the
    // destructor sends no signal to it.
    pid_ = -1;
    return true;
  }
  return false;
}

std::string ServerChild::Log() const {
  std::ifstream in(log_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace halvane
