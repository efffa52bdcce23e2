#pragma once
// halvane-server as a child of this process: on a free loopback port, its database in a folder of ours.
// It dies with us (the kernel sends it SIGTERM when we go, however we go).
#include <sys/types.h>

#include <string>
#include <vector>

namespace halvane {

struct ServerChildOptions {
  std::string exe;                // empty: FindServerExe()
  std::string folder;             // its database, port file and log live here
  std::vector<std::string> args;  // more options (--rivals 30, --clock-file F ...)
  std::string listen = "127.0.0.1:0";  // port 0: the server picks one and writes it to the port file
};

class ServerChild {
 public:
  // Starts the child and returns at once; Port() tells when it listens. Throws when it cannot start.
  explicit ServerChild(ServerChildOptions options);
  ~ServerChild();  // SIGTERM, then waits for it
  ServerChild(const ServerChild&) = delete;

  // The bound port once it listens, else 0 (reads the port file; never blocks).
  int Port();
  // Waits up to `seconds` for the port; 0 when the child did not come up (then Log() says why).
  int WaitListening(double seconds);
  std::string BaseUrl();  // "http://127.0.0.1:<port>", or "" while not listening
  bool Exited();          // the child is gone
  std::string Log() const;
  std::string LogPath() const { return log_; }
  pid_t Pid() const { return pid_; }  // -1 once it is known to be gone

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string portFile_, log_;
};

// halvane-server beside this executable (the build folder, or the installed bin folder), else "".
std::string FindServerExe();

}  // namespace halvane
