#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/Culture.h"

namespace gf {

// A fixture for texts that depend on the number and date culture: switch it
// with UseCulture; the clock's culture and time go back to normal afterwards.
class CultureTest : public ::testing::Test {
 protected:
  void TearDown() override { Clock::Reset(); }

  static void UseCulture(const char* name) {
    std::optional<Culture> culture = Culture::ByName(name);
    ASSERT_TRUE(culture.has_value()) << name;
    Clock::SetCulture(*culture);
  }
};

}  // namespace gf
