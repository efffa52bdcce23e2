// The server's one notion of "now": the system clock, or a test clock read from a file so that a
// simulated tournament week can run in minutes of wall time.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace halvane::server {

class ServerClock {
 public:
  // An empty file name means the system clock.
  explicit ServerClock(std::string file = {});

  // Unix time in microseconds; every read of the time in the server comes through here. The file is
  // read on each call: a few bytes, and an in-place rewrite within one mtime tick is still seen.
  int64_t Micros() const;
  int64_t Seconds() const { return FloorDiv(Micros(), 1000000); }

  static int64_t SystemMicros();

 private:
  static int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

  std::string file_;
  mutable std::mutex mutex_;
  mutable bool warned_ = false;
};

// The clock file's text as unix microseconds: a decimal number of seconds, e.g. "1790000000.5".
bool ParseClockText(const std::string& text, int64_t& micros);

}  // namespace halvane::server
