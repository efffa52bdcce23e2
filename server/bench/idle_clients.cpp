/*
 * Opens loopback connections from a chosen source address, for holding sockets idle and for timing
 * one request among them. ConnectFrom makes each socket; IdleClients keeps those it opened until
 * CloseAll or its destructor, and TimeOneRequest closes its own before returning.
 */
#include "idle_clients.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace halvane::server {

namespace {

// Binds before connecting so the server sees the chosen source address; the port left at zero lets
// the kernel pick one. The caller owns the descriptor returned.
int ConnectFrom(int port, const std::string& source) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

IdleClients::~IdleClients() { CloseAll(); }

void IdleClients::CloseAll() {
  for (int fd : fds_) close(fd);
  fds_.clear();
}

int IdleClients::Open(int port, const std::string& source, int count) {
  int opened = 0;
  for (int i = 0; i < count; ++i) {
    int fd = ConnectFrom(port, source);
    if (fd < 0) continue;
    // Odd values of i send an unfinished header line, so the server has no complete request to
    // answer.
    if (i % 2) {
      static const char half[] = "GET /Tournaments.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
      (void)!send(fd, half, sizeof half - 1, MSG_NOSIGNAL);
    }
    fds_.push_back(fd);
    ++opened;
  }
  return opened;
}

int IdleClients::ClosedByServer() const {
  int closed = 0;
  for (int fd : fds_) {
    pollfd p{fd, POLLIN, 0};
    // Polls without waiting. A readable socket may hold data or an end of stream, and peeking
    // tells them apart without consuming anything.
    if (poll(&p, 1, 0) == 1) {
      char c;
      if (recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) ++closed;
    }
  }
  return closed;
}

long RaiseDescriptorLimit() {
  rlimit lim{};
  getrlimit(RLIMIT_NOFILE, &lim);
  lim.rlim_cur = lim.rlim_max;
  setrlimit(RLIMIT_NOFILE, &lim);
  // Read again because setrlimit may have been refused; the answer is the limit in force.
  getrlimit(RLIMIT_NOFILE, &lim);
  return static_cast<long>(lim.rlim_cur);
}

double TimeOneRequest(int port, const std::string& source) {
  // Started before the connect, so time spent waiting to be accepted counts too.
  auto start = std::chrono::steady_clock::now();
  int fd = ConnectFrom(port, source);
  if (fd < 0) return -1;
  static const char request[] = "GET /time HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  std::string answer;
  if (send(fd, request, sizeof request - 1, MSG_NOSIGNAL) > 0) {
    char buf[4096];
    while (answer.find("\r\n\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 30000) != 1) break;
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      answer.append(buf, static_cast<size_t>(n));
    }
  }
  close(fd);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return answer.rfind("HTTP/1.1 200", 0) == 0 ? seconds : -1;
}

}  // namespace halvane::server
