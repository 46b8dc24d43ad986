// The real program under --check, headless, as CI runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace gf {
namespace {

TEST(CheckedRunTest, TenMinutesOfAutoplayKeepEveryInvariant) {
  TempDir dir("gf-check");
  const GameRun run = RunGame("--headless --fresh --autoplay --check --seconds 600 --save-dir " +
                              (dir / "save").string() + " --report " + (dir / "r.json").string());
  // A failed run stops the test here and shows its output, before a report it may not have written
  // is parsed.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(dir / "r.json");
  const auto report = nlohmann::json::parse(in);
  EXPECT_EQ(report["check"], "passed");
  // The run did what the sums are about: it sold, made and collected.
  EXPECT_GT(report["units_sold"].get<int>(), 0);
  EXPECT_GT(report["money_taken"].get<double>(), 0);
  // Money that customers paid is either taken or still waiting at the counters, so paid must equal
  // the sum of the other two. The tolerance allows for rounding over many additions.
  const double paid = report["money_paid"], taken = report["money_taken"],
               waiting = report["money_at_counters"];
  EXPECT_NEAR(paid, taken + waiting, 1e-3);
}

TEST(CheckedRunTest, AFrameLogNeedsAHeadlessRunAndAWritablePlace) {
  TempDir dir("gf-check");
  struct Case {
    std::string args;
    std::string says;
  };
  // The directory "none" is never created, so the second case gives a path that cannot be opened
  // for writing.
  const Case cases[] = {
      {"--fresh --seconds 1 --frame-log " + (dir / "f.log").string(),
       "--frame-log needs --headless"},
      {"--headless --fresh --seconds 1 --frame-log " + (dir / "none" / "f.log").string(),
       "cannot write the frame log"},
      {"--headless --frame-log", "--frame-log needs a path"},
  };
  for (const Case& c : cases) {
    // The save directory comes first so that each case's arguments end the command: the third case
    // needs --frame-log as the last word, with no path after it.
    const GameRun run = RunGame("--save-dir " + (dir / "save").string() + " " + c.args);
    EXPECT_NE(run.exitCode, 0) << c.args;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << ": " << run.output;
  }
}

}  // namespace
}  // namespace gf
