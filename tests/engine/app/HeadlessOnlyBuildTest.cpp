// What a build without window and renderer does when asked to draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace gf {
namespace {

#ifdef GF_HEADLESS_ONLY

// Compiled only where GF_HEADLESS_ONLY is defined; other builds get no test from here.
TEST(HeadlessOnlyBuildTest, DrawingRunsEndWithOneLineSayingTheBuildCannotDraw) {
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"--headless --seconds 1 --screenshot", "built without a renderer"},
      {"--seconds 1 --screenshot", "built without a window"},
      {"--seconds 1", "built without a window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TempDir dir("gf-headless-only");
    const std::filesystem::path shot = dir / "shot.png";
    // The picture's path is known only once the temporary directory exists, so it is appended here
    // to the cases that end in --screenshot. The save folder also lies in that directory.
    const GameRun run = RunGame(
        std::string("--fresh --save-dir ") + (dir / "save").string() + " " + c.args +
        (std::string(c.args).ends_with("--screenshot") ? " " + shot.string() : std::string()));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    // The first newline must be the last character, which rules out both a second line and text
    // without a line end.
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
    EXPECT_FALSE(std::filesystem::exists(shot));
  }
}

#endif

}  // namespace
}  // namespace gf
