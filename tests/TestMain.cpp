#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests capture what they check; stray info lines would only bury failures.
  gf::Log::SetMinimumLevel(gf::LogLevel::Warning);
  return RUN_ALL_TESTS();
}
