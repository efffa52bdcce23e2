#pragma once
// How many rows, labels and buttons the screen has.

namespace halvane {

constexpr int kBallRows = 12;
constexpr int kStageRows = 10;
constexpr int kGateLabels = 30;
constexpr int kBottomButtons = 5;

}  // namespace halvane
