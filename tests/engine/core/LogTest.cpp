/*
 * Checks that a scoped capture counts and searches the lines logged during its lifetime, and that
 * a second capture counts afresh.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace gf {

TEST(LogTest, CaptureSeesLinesAndRestoresTheSinkAfterwards) {
  {
    ScopedLogCapture capture;
    Log::Info("first");
    Log::Error("second");
    EXPECT_EQ(capture.lines(), 2);
    EXPECT_TRUE(capture.Contains("second"));
  }
  ScopedLogCapture outer;
  Log::Debug("dropped below the outer minimum? no: capture lowers it");
  EXPECT_EQ(outer.lines(), 1);
}

}  // namespace gf
