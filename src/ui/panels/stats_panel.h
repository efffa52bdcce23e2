#pragma once
// The statistics panel, inside settings: single figures, then this world beside all time.
#include <array>
#include <string>

#include "platform/date_time.h"
#include "platform/routines.h"
#include "ui/panel.h"

namespace halvane {

constexpr int kStatsLines = 10;

// A span as the panel shows it: days, then hours, minutes and seconds ("3:05:12:04"); "NA" when not positive.
std::string StatsAge(TimeSpan span);

class StatsPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  std::array<Node*, kStatsLines> statsText{};         // single-value lines
  std::array<Node*, kStatsLines> statsCurrentText{};  // this world
  std::array<Node*, kStatsLines> statsTotalText{};    // all time
  RoutineHandle routine;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
  void Update() override;
  Routine Function();

 private:
  void WriteFixedLines();
};

}  // namespace halvane
