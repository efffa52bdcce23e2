// Marks are taken once each; marking everything marks every kind and nothing past the last.
#include <gtest/gtest.h>

#include "game/view_marks.h"

namespace halvane {
namespace {

TEST(ViewMarks, MarkAllMarksEveryKindOnce) {
  ViewMarks v;
  v.MarkAll();
  for (unsigned k = 0; k < static_cast<unsigned>(View::Count); ++k) {
    EXPECT_TRUE(v.Take(static_cast<View>(k))) << "kind " << k;
    EXPECT_FALSE(v.Take(static_cast<View>(k))) << "kind " << k << " taken twice";
  }
  EXPECT_FALSE(v.Any()) << "a mark beyond the last kind would never be taken and keep the screen refreshing";
}

}  // namespace
}  // namespace halvane
