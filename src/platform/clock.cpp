/*
 * Supplies UTC and local time in ticks, either from the system clock or from an atomic tick count
 * moved by hand, with local time converted from UTC at each reading.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>

namespace halvane {

Clock::~Clock() = default;

DateTime SystemClock::UtcNow() const {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, TimeSpan::TicksPerSecond>>;
  int64_t sinceEpoch =
      std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
  return DateTime(DateTime::UnixEpochTicks + sinceEpoch, DateTimeKind::Utc);
}

DateTime SystemClock::Now() const { return UtcNow().ToLocalTime(); }

ManualClock::ManualClock(DateTime startLocal) : utcTicks_(startLocal.ToUniversalTime().Ticks()) {}

DateTime ManualClock::UtcNow() const { return DateTime(utcTicks_.load(), DateTimeKind::Utc); }

DateTime ManualClock::Now() const { return UtcNow().ToLocalTime(); }

void ManualClock::Advance(double seconds) {
  // Fmin and fmax ignore a NaN operand, so without this return NaN would become a step of the full
  // limit.
  if (std::isnan(seconds)) return;
  // Frame steps are fractions of a millisecond apart, so no millisecond rounding here.
  double limit = static_cast<double>(DateTime::MaxTicks);
  int64_t step = std::llround(std::fmax(-limit, std::fmin(limit, seconds * TimeSpan::TicksPerSecond)));
  int64_t current = utcTicks_.load();
  // A failed exchange reloads `current`, so the step is added again to the newest value and no
  // concurrent change is lost.
  while (!utcTicks_.compare_exchange_weak(current, DateTime(current, DateTimeKind::Utc).AddTicks(step).Ticks())) {
  }
}

void ManualClock::Set(DateTime local) { utcTicks_.store(local.ToUniversalTime().Ticks()); }

}  // namespace halvane
