#pragma once

// The device clock, behind an interface so tests and the simulator can drive time by hand.

#include <atomic>
#include <cstdint>

#include "platform/date_time.h"

namespace halvane {

class Clock {
 public:
  virtual ~Clock();
  virtual DateTime Now() const = 0;  // local kind
  virtual DateTime UtcNow() const = 0;
};

class SystemClock final : public Clock {
 public:
  DateTime Now() const override;
  DateTime UtcNow() const override;
};

// The device clock moved by hand from the debug console: the machine's time plus an offset.
class OffsetClock final : public Clock {
 public:
  DateTime Now() const override { return UtcNow().ToLocalTime(); }
  DateTime UtcNow() const override { return base_.UtcNow().AddTicks(offsetTicks_); }
  void Advance(double seconds) { offsetTicks_ += static_cast<int64_t>(seconds * TimeSpan::TicksPerSecond); }

 private:
  SystemClock base_;
  int64_t offsetTicks_ = 0;
};

// Starts at a given local time and moves only when told: with game time, or by hand.
// Kept as a UTC instant so that moving across a daylight-saving change reads like a real clock.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(DateTime startLocal);

  DateTime Now() const override;
  DateTime UtcNow() const override;

  void Advance(double seconds);  // may be negative; exact to the tick
  void Set(DateTime local);

 private:
  std::atomic<int64_t> utcTicks_;
};

}  // namespace halvane
