/*
 * Starts an opener program as a child process without waiting for it. Open resolves the program to
 * a full path, spawns it and remembers its process id. Finished children are collected at the next
 * Open, in WaitAll or at destruction, so they do not pile up as zombies.
 */
#include "platform/open_address.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace halvane {

std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  // With "/a:/b" start goes 0, 3, 6 and the loop ends past size 5. Empty entries are skipped, so
  // they do not mean the current directory here.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

AddressOpener::~AddressOpener() { Reap(false); }

std::string AddressOpener::Open(const std::string& url) {
  Reap(false);
  // An address that reads as an option would change what the opener does, not what it opens.
  if (url.empty() || url[0] == '-') return "not an address: \"" + url + "\"";
  std::string program = FindProgram(program_);
  if (program.empty()) return program_ + " was not found (it comes with the xdg-utils package)";
  std::vector<char*> argv = {const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawn returns its error code directly, which is why rc and not errno is turned into
  // text.
  int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return program + " could not be started: " + std::strerror(rc);
  children_.push_back(pid);
  return {};
}

void AddressOpener::WaitAll() { Reap(true); }

void AddressOpener::Reap(bool block) {
  std::vector<pid_t> left;
  for (pid_t pid : children_) {
    int status = 0;
    pid_t r;
    do r = waitpid(pid, &status, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0) left.push_back(pid);  // still running
  }
  children_ = std::move(left);
}

}  // namespace halvane
