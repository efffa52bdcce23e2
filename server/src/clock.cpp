/*
 * Gives the time in microseconds from a named file, or from the system clock when there is no file
 * or its text does not parse. Micros reads the file before taking mutex_, which guards just the
 * warning flag.
 */
#include "clock.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace halvane::server {

ServerClock::ServerClock(std::string file) : file_(std::move(file)) {}

int64_t ServerClock::SystemMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool ParseClockText(const std::string& text, int64_t& micros) {
  size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return false;
  size_t b = text.find_last_not_of(" \t\r\n");
  std::string number = text.substr(a, b - a + 1);
  // strtod alone would also take signs, exponents, hex and "inf"; this leaves digits and dots. In
  // "1.2.3" it stops at the second dot, so the end check below refuses it.
  if (number.find_first_not_of("0123456789.") != std::string::npos || number.front() == '.') return false;
  char* end = nullptr;
  double seconds = std::strtod(number.c_str(), &end);
  // Up to the year 9999: later times would overflow the calendar code that formats them.
  if (end != number.c_str() + number.size() || !std::isfinite(seconds) || seconds > 253402300799.0) return false;
  micros = static_cast<int64_t>(std::llround(seconds * 1e6));
  return true;
}

int64_t ServerClock::Micros() const {
  if (file_.empty()) return SystemMicros();
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  int64_t micros = 0;
  std::lock_guard lock(mutex_);
  if (in && ParseClockText(text.str(), micros)) {
    // A good read rearms the warning, so each new run of failures is logged once.
    warned_ = false;
    return micros;
  }
  if (!warned_) {
    spdlog::warn("clock file {} is unreadable or holds no unix seconds; using the system clock", file_);
    warned_ = true;
  }
  return SystemMicros();
}

}  // namespace halvane::server
