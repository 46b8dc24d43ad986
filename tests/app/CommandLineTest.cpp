/*
 * Checks how ParseCommandLine reads repeated --tap options, each a path with an optional time
 * after an @: the order and times that good ones get, and the error that bad ones give.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gf {
namespace {

TEST(CommandLineTest, TapsKeepTheirPathsAndComeInTimeOrder) {
  const CommandLineResult r =
      ParseCommandLine({"--tap", "HUD/UpgradeButton", "--tap", "HUD/CarOderButton@310", "--tap",
                        "HUD/UpgradePopup/Panel/Close", "--tap", "A/B@1.5"});
  ASSERT_EQ(r.error, "");
  const auto& taps = r.options.tap;
  ASSERT_EQ(taps.size(), 4u);
  // Without a time a tap comes a second after the one written before it.
  EXPECT_EQ(taps[0].path, "HUD/UpgradeButton");
  // Nothing is written before the first tap, so it counts from zero: 0 + 1.
  EXPECT_DOUBLE_EQ(taps[0].at, 1.0);
  EXPECT_EQ(taps[1].path, "A/B");
  EXPECT_DOUBLE_EQ(taps[1].at, 1.5);
  EXPECT_EQ(taps[2].path, "HUD/CarOderButton");
  EXPECT_DOUBLE_EQ(taps[2].at, 310.0);
  EXPECT_EQ(taps[3].path, "HUD/UpgradePopup/Panel/Close");
  // It is written after the tap at 310, hence 310 + 1.
  EXPECT_DOUBLE_EQ(taps[3].at, 311.0);
}

TEST(CommandLineTest, ABadTapIsRefusedWithItsText) {
  for (const char* bad : {"HUD/X@", "@5", "HUD/X@-1", "HUD/X@soon", "HUD/X@nan", "HUD/X@1e300"}) {
    const CommandLineResult r = ParseCommandLine({"--tap", bad});
    // The error has to quote the refused text, which tells the user which of several taps is
    // wrong.
    EXPECT_NE(r.error.find(bad), std::string::npos) << bad << ": " << r.error;
  }
  EXPECT_NE(ParseCommandLine({"--tap"}).error, "");
  EXPECT_NE(ParseCommandLine({"--tap", std::string(300, 'x')}).error, "");
}

}  // namespace
}  // namespace gf
