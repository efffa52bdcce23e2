// Connections that open and then say nothing, or half a request: what a careless or hostile
// client leaves on a server. Bounded in number; all closed when the holder goes.
#pragma once

#include <string>
#include <vector>

namespace halvane::server {

class IdleClients {
 public:
  IdleClients() = default;
  IdleClients(const IdleClients&) = delete;
  IdleClients& operator=(const IdleClients&) = delete;
  ~IdleClients();

  // Opens count connections to 127.0.0.1:port from source (a loopback address); every other one
  // sends the start of a request and stops. Answers how many connected.
  int Open(int port, const std::string& source, int count);
  void CloseAll();
  size_t held() const { return fds_.size(); }
  // How many of them the server has closed so far.
  int ClosedByServer() const;

 private:
  std::vector<int> fds_;
};

// Raises this process's descriptor limit as far as allowed; answers the limit now.
long RaiseDescriptorLimit();

// Seconds for one GET /time from source on a fresh connection; negative when it failed or took over 30 s.
double TimeOneRequest(int port, const std::string& source);

}  // namespace halvane::server
