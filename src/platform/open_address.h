#pragma once
// Opening an outside page in the desktop's browser through an opener program (xdg-open).
// The address is handed to the program as its one argument, with no shell in between.
#include <sys/types.h>

#include <string>
#include <vector>

namespace halvane {

// The program's full path when `name` is found on PATH (or is a path itself) and may be run; else "".
std::string FindProgram(const std::string& name);

class AddressOpener {
 public:
  explicit AddressOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~AddressOpener();
  AddressOpener(const AddressOpener&) = delete;
  AddressOpener& operator=(const AddressOpener&) = delete;

  // Starts the opener on `url`; "" when it started, else why it could not.
  std::string Open(const std::string& url);
  // Waits for every opener started so far (tests; the game lets them finish on their own).
  void WaitAll();

 private:
  void Reap(bool block);
  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace halvane
