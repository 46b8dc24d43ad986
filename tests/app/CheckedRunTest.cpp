// The real program under --check, headless, as CI runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TempDir.h"

namespace gf {
namespace {

int RunGame(const std::string& args, std::string& output) {
  const std::string command = std::string(GF_GAME_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CheckedRunTest, TenMinutesOfAutoplayKeepEveryInvariant) {
  TempDir dir("gf-check");
  std::string output;
  const int code = RunGame("--headless --fresh --autoplay --check --seconds 600 --save-dir " +
                               (dir / "save").string() + " --report " + (dir / "r.json").string(),
                           output);
  ASSERT_EQ(code, 0) << output;
  std::ifstream in(dir / "r.json");
  const auto report = nlohmann::json::parse(in);
  EXPECT_EQ(report["check"], "passed");
  // The run did what the sums are about: it sold, made and collected.
  EXPECT_GT(report["units_sold"].get<int>(), 0);
  EXPECT_GT(report["money_taken"].get<double>(), 0);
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
  const Case cases[] = {
      {"--fresh --seconds 1 --frame-log " + (dir / "f.log").string(),
       "--frame-log needs --headless"},
      {"--headless --fresh --seconds 1 --frame-log " + (dir / "none" / "f.log").string(),
       "cannot write the frame log"},
      {"--headless --frame-log", "--frame-log needs a path"},
  };
  for (const Case& c : cases) {
    std::string output;
    const int code = RunGame("--save-dir " + (dir / "save").string() + " " + c.args, output);
    EXPECT_NE(code, 0) << c.args;
    EXPECT_NE(output.find(c.says), std::string::npos) << c.args << ": " << output;
  }
}

}  // namespace
}  // namespace gf
