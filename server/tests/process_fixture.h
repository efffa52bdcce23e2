// The halvane-server executable as a child process, for what only a real process shows: signals,
// kill -9, the admin command beside a running server, TLS.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace halvane::server::testing {

class ServerProcess {
 public:
  // Starts HALVANE_SERVER_EXE with args plus --listen 127.0.0.1:<port> --port-file (and an every-day
  // --schedule unless args name one); env holds NAME=value settings for the child. Waits until it listens.
  ServerProcess(const std::string& dir, std::vector<std::string> args, int port = 0, std::vector<std::string> env = {});
  ~ServerProcess();

  int port() const { return port_; }
  // Sends the signal and waits for the exit; answers the exit status (128 + signal when killed).
  int StopWith(int signal);
  std::string Log() const;

 private:
  std::string dir_, log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// Runs the executable to completion, answering its exit status and filling out with its stdout.
int RunServerCommand(const std::vector<std::string>& args, std::string& out);

}  // namespace halvane::server::testing
