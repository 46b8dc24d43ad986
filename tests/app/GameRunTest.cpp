// Runs the real program, headless, as a player or CI would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace gf {
namespace {

namespace fs = std::filesystem;

// Each test gets a directory of its own, named after the test, for its saves, reports, recordings
// and altered content. A test builds the command line with Path(), lets the program run to its
// end, then checks the exit code, the captured output and the JSON report that Report() reads
// back.
class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<TempDir>(
        "gf-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  void TearDown() override { dir_.reset(); }
  std::string Path(const std::string& name) const { return (*dir_ / name).string(); }
  // A missing, empty or malformed file makes parse() throw, which fails the test, so tests that
  // expect a good run assert the exit code first. On a const report, operator[] requires the key
  // to exist; it does not insert a null for a missing one.
  nlohmann::json Report(const std::string& name) const {
    std::ifstream in(Path(name));
    return nlohmann::json::parse(in);
  }
  std::unique_ptr<TempDir> dir_;
};

TEST_F(GameRunTest, StartUpGoesThroughTheLoadingScreenToTheFirstMap) {
  const GameRun run = RunGame("--headless --fresh --save-dir " + Path("save") +
                              " --seconds 5 --report " + Path("r.json"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto report = Report("r.json");
  EXPECT_EQ(report["scene"], 1);
  EXPECT_EQ(report["state"], "Map1");
  EXPECT_EQ(report["money"], 100);
  // 300 frames for 5 game seconds is 60 frames per second, so the length of a headless run is
  // counted in game time and does not depend on how fast the machine is.
  EXPECT_EQ(report["frames"], 300);
  EXPECT_DOUBLE_EQ(report["game_seconds"].get<double>(), 5.0);
  // Frame times depend on the machine, so there are no fixed figures to compare with: the median
  // only has to be positive and no higher than the 99th percentile.
  const double median = report["frame_ms"]["median"], p99 = report["frame_ms"]["p99"];
  EXPECT_GT(median, 0);
  EXPECT_LE(median, p99);
}

TEST_F(GameRunTest, TenMinutesOfAutoplaySellGoodsAndUnlockZones) {
  const GameRun run = RunGame("--headless --fresh --autoplay --save-dir " + Path("save") +
                              " --seconds 600 --report " + Path("r.json"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto report = Report("r.json");
  // These are floors, not exact counts: changes to prices or to the bot's route may move the
  // figures without failing the test, as long as the shop keeps working.
  EXPECT_GT(report["units_harvested"].get<int>(), 20);
  EXPECT_GT(report["units_sold"].get<int>(), 20);
  EXPECT_GT(report["customers_paid"].get<int>(), 5);
  EXPECT_GT(report["money_collected"].get<double>(), 50);
  EXPECT_GE(report["unlocked"].size(), 2u) << report.dump(2);

  // The report balances on its own: the starting 100, plus what was picked
  // up at the counters, less what went into the price pads.
  const double collected = report["money_collected"], spent = report["money_spent"];
  // Rewards add to the balance and bought levels take from it, next to the two flows named above.
  // With 250 collected, 20 rewarded, 180 spent on pads and 40 on levels, the report must show 100
  // + 250 + 20 - 180 - 40 = 150. The small tolerance absorbs rounding from many additions.
  const double rewarded = report["money_rewarded"], paidForLevels = report["money_bought"];
  EXPECT_GT(spent, 0);
  EXPECT_GE(rewarded, 0);
  EXPECT_GE(paidForLevels, 0);
  EXPECT_NEAR(100 + collected + rewarded - spent - paidForLevels, report["money"].get<double>(),
              1e-6)
      << report.dump(2);
  // Money still lying at the counters is not part of the balance above, since it counts only once
  // it is collected.
  EXPECT_GE(report["money_at_counters"].get<double>(), 0);
  // Income per game minute covers the ten minutes and adds up to what was
  // collected.
  const auto& income = report["income_by_minute"];
  // 600 s / 60 gives ten entries. This has to be an ASSERT because income[9] is read below, and
  // indexing a const json array past its end is undefined.
  ASSERT_EQ(income.size(), 10u) << report.dump(2);
  double sum = 0;
  for (const auto& minute : income) {
    EXPECT_GE(minute.get<double>(), 0);
    sum += minute.get<double>();
  }
  EXPECT_NEAR(sum, collected, 1e-6);
  EXPECT_GT(income[9].get<double>(), 0) << "the last minute is counted too";
  for (const char* count : {"animal_cycles", "fruits_picked"}) {
    // The type is checked before the value because get<int>() would quietly cut a fraction off.
    // Zero is accepted, since ten minutes need not reach animals or fruit.
    ASSERT_TRUE(report[count].is_number_integer()) << count;
    EXPECT_GE(report[count].get<int>(), 0) << count;
  }
  // The shop haulers bought in these ten minutes show in the head count,
  // each busy or idle, at work for part of the time.
  const auto& workers = report["workers"];
  ASSERT_TRUE(workers.is_object()) << report.dump(2);
  // The key is tested before workers["shop"] is read, as the const lookup does not cope with a
  // missing one.
  ASSERT_TRUE(workers.contains("shop")) << report.dump(2);
  const int haulers = workers["shop"]["hired"].get<int>();
  EXPECT_GE(haulers, 1);
  // Busy and idle must split the hired workers without overlap or remainder: 3 hired may be 2 busy
  // and 1 idle, but not 2 and 2.
  EXPECT_EQ(workers["shop"]["busy"].get<int>() + workers["shop"]["idle"].get<int>(), haulers);
  EXPECT_GT(workers["shop"]["busy_share"].get<double>(), 0);
  EXPECT_LE(workers["shop"]["busy_share"].get<double>(), 1);
  EXPECT_TRUE(report["animals"].is_object()) << report.dump(2);
  // The bot keeps buying, pads that appear only after an unlock included:
  // the ketchup stall once the ketchup maker stands, then the wheat field.
  const auto& bought = report["unlocked"];
  // Gives the zone's position in unlock order, or bought.size() when it was never unlocked, so a
  // missing zone compares as later than any unlocked one.
  auto at = [&](const char* zone) {
    return std::find(bought.begin(), bought.end(), zone) - bought.begin();
  };
  // This proves that the maker was unlocked, but not the stall: with six unlocks, a maker at 3 and
  // no stall compares 3 < 6 and passes. The next check catches that case, as 6 < 6 is false.
  EXPECT_LT(at("ZoneKetchupMaker"), at("ZoneStallKetchup")) << report.dump(2);
  EXPECT_LT(at("ZoneStallKetchup"), static_cast<long>(bought.size())) << report.dump(2);
  EXPECT_LT(at("ZoneFieldWheat"), static_cast<long>(bought.size())) << report.dump(2);

  // Every unlocked zone has its second, in unlock order, within the run.
  const auto& times = report["unlock_times"];
  // Equal sizes together with the contains() check in the loop rule out both a zone without a time
  // and a time without a zone.
  ASSERT_EQ(times.size(), report["unlocked"].size()) << report.dump(2);
  double previous = 0;
  // The loop follows the unlocked array because a json object sorts its keys by name and so cannot
  // tell the unlock order. Two zones may share the same second, hence GE and not GT.
  for (const auto& zone : report["unlocked"]) {
    ASSERT_TRUE(times.contains(zone)) << zone;
    const double at = times[zone.get<std::string>()];
    EXPECT_GE(at, previous) << zone;
    EXPECT_LE(at, 600.0) << zone;
    previous = at;
  }
}

TEST_F(GameRunTest, IncomeHasOneEntryPerGameMinuteBegun) {
  struct Case {
    const char* seconds;
    size_t minutes;
  };
  // A frame ending on a minute's last instant still belongs to that minute.
  const Case cases[] = {{"30", 1}, {"60", 1}, {"61", 2}, {"120", 2}, {"150", 3}};
  for (const Case& c : cases) {
    // Each case has its own report and save folder, for example r61.json and r61.json-save, so no
    // case can read what an earlier one left behind.
    const std::string name = std::string("r") + c.seconds + ".json";
    const GameRun run = RunGame("--headless --fresh --save-dir " + Path(name + "-save") +
                                " --seconds " + c.seconds + " --report " + Path(name));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto report = Report(name);
    EXPECT_EQ(report["income_by_minute"].size(), c.minutes) << c.seconds << " s";
  }
}

TEST_F(GameRunTest, ARecordedRunReplaysToTheSameReport) {
  const GameRun recorded =
      RunGame("--headless --fresh --autoplay --seed 7 --save-dir " + Path("a") +
              " --seconds 90 --record " + Path("input.txt") + " --report " + Path("a.json"));
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  // The replay gets no --seed, --autoplay or --seconds: the seed, the bot's input and the length
  // of the run all have to come from the recording.
  const GameRun replayed = RunGame("--headless --fresh --save-dir " + Path("b") + " --replay " +
                                   Path("input.txt") + " --report " + Path("b.json"));
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
  auto a = Report("a.json"), b = Report("b.json");
  // These three entries measure real time and differ between any two runs, so they are removed
  // from both reports before the comparison.
  for (auto* r : {&a, &b}) {
    r->erase("wall_seconds");
    r->erase("sim_speed");
    r->erase("frame_ms");
  }
  // json equality has no tolerance for floating-point values, so a step or a sum that is off in
  // its last bit already fails here.
  EXPECT_EQ(a, b);
  // Two runs in which nothing happens would also be equal, so the recorded one must have harvested
  // something.
  EXPECT_GT(a["units_harvested"].get<int>(), 0) << "the recording did something";
}

TEST_F(GameRunTest, BadInputGetsOneClearLineAndANonZeroExit) {
  struct Case {
    std::string args;
    int exitCode;
    std::string says;
  };
  {
    // The faulty pointer line is the fourth one, which is where the expected "bad.txt:4" comes
    // from. Both streams are temporaries that close at the end of their statement, so the files
    // are complete before the program starts.
    std::ofstream(Path("bad.txt")) << "greenfield-input 1\nseed 1\nf 1 0.016\np 10 nonsense\n";
    std::ofstream(Path("file")) << "not a folder";
  }
  // A bad option or option value exits with 2, while a file or folder that cannot be used exits
  // with 1. The save folder case places its path below a regular file, so the folder cannot be
  // created.
  const Case cases[] = {
      {"--bogus", 2, "unknown option '--bogus'"},
      {"--seconds -3", 2, "--seconds: '-3' is not a non-negative number"},
      {"--headless --save-dir " + Path("file") + "/inside --seconds 1", 1, "greenfield:"},
      {"--headless --fresh --save-dir " + Path("s") + " --replay " + Path("bad.txt"), 1,
       "bad.txt:4: expected \"p X Y\""},
      {"--headless --fresh --save-dir " + Path("s") + " --start-scene 7 --seconds 1", 2,
       "--start-scene: there is no scene with build index 7"},
  };
  for (const Case& c : cases) {
    const GameRun run = RunGame(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
  }
}

TEST_F(GameRunTest, AWriteThatFailsIsAnErrorNotAnEmptyFile) {
  struct Case {
    std::string args, stdoutTo, says;
  };
  const std::string run = "--headless --fresh --save-dir " + Path("s") + " --seconds 2 ";
  std::vector<Case> cases = {
      {run + "--report " + Path("no/such/dir/r.json"), "",
       "cannot write the report to " + Path("no/such/dir/r.json") + ": there is no folder"},
      {run + "--record " + Path("no/such/dir/in.txt"), "",
       "cannot write the input recording to " + Path("no/such/dir/in.txt") +
           ": No such file or directory"},
  };
  // /dev/full opens normally and fails on writing with "No space left on device", so these cases
  // reach errors that appear only once data is written out. Systems without the device run just
  // the first two cases.
  if (access("/dev/full", W_OK) == 0) {
    cases.push_back({run + "--report /dev/full", "",
                     "cannot write the report to /dev/full: No space left on device"});
    // A report path of "-" means stdout, so it is stdout itself that is pointed at the full device
    // here.
    cases.push_back({run + "--report -", "/dev/full",
                     "cannot write the report to stdout: No space left on device"});
    cases.push_back({run + "--record /dev/full", "",
                     "cannot write the input recording to /dev/full: No space left on device"});
  }
  for (const Case& c : cases) {
    const GameRun result = RunGame(c.args, "", c.stdoutTo);
    EXPECT_EQ(result.exitCode, 1) << c.args << "\n" << result.output;
    const size_t at = result.output.find(c.says);
    EXPECT_NE(at, std::string::npos) << c.args << "\n" << result.output;
    // The search starts after the expected message, so a second error line would be found. If the
    // message is missing, npos + 1 wraps to 0 and the whole output is searched.
    EXPECT_EQ(result.output.find("greenfield:", at + 1), std::string::npos)
        << "one line: " << result.output;
  }
}

// The shell prefix ignores SIGXFSZ, which would otherwise kill the program at the size limit. The
// ignored signal carries over to the program, so its write fails with "File too large" and it can
// report that itself.
TEST_F(GameRunTest, ARecordingThatStopsFittingEndsTheRunWithAnError) {
  // A file size limit stands in for a disk that fills up during the run: the
  // store stays small, the recording outgrows the limit within a minute.
  const GameRun run =
      RunGame("--headless --fresh --save-dir " + Path("s") + " --seconds 300 --record " +
                  Path("in.txt") + " --report " + Path("r.json"),
              "trap '' XFSZ; ulimit -f 256;");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(
      run.output.find("cannot write the input recording to " + Path("in.txt") + ": File too large"),
      std::string::npos)
      << run.output;
  // The report is expected even though the run failed, so the program must still write it after
  // the recording has broken off.
  const auto report = Report("r.json");
  // A full run would be 300 * 60 = 18000 frames. The lower bound below shows that the failure came
  // during play and not when the file was opened.
  EXPECT_LT(report["frames"].get<int>(), 300 * 60) << "the run ends when the recording fails";
  EXPECT_GT(report["frames"].get<int>(), 60);
}

TEST_F(GameRunTest, ReplayFilesAreReadWithinBounds) {
  // The second line is 1 MiB long with no line end, far past the 1024 byte limit, so reading has
  // to stop inside the line.
  std::ofstream(Path("long.txt")) << "greenfield-input 1\n" << std::string(1 << 20, 'x');
  std::vector<std::pair<std::string, std::string>> cases = {
      {Path("long.txt"), "long.txt:2: a line longer than 1024 bytes"},
  };
  // /dev/zero never ends, so a reader that waited for a line end or the end of the file would hang
  // the test.
  if (access("/dev/zero", R_OK) == 0)
    cases.push_back({"/dev/zero", "/dev/zero:1: binary data (a NUL byte)"});
  for (const auto& [file, says] : cases) {
    const GameRun run = RunGame("--headless --fresh --save-dir " + Path("s") + " --replay " + file);
    EXPECT_EQ(run.exitCode, 1) << file << "\n" << run.output;
    EXPECT_NE(run.output.find(says), std::string::npos) << run.output;
  }
}

TEST_F(GameRunTest, BadContentStopsTheGameWithTheFileObjectAndField) {
  struct Case {
    std::string file, from, to, says;
  };
  // Each message gives the content file, the object path and the field. The misspelt upgrade name
  // sits in a prefab but is reported at the scene object built from it. The last case closes
  // listItem early and hands its old list to an unknown field, which keeps the JSON well formed.
  const Case cases[] = {
      {"scenes/map1.json", "\"prefab\": \"@prefabs/stall_tomato\"",
       "\"prefab\": \"@prefabs/stall_tomato\", \"set\": {\"StallController\": "
       "{\"listObjectOnStall\": []}}",
       "content/scenes/map1.json: #Shop/StallTomato: StallController.listObjectOnStall: capacity "
       "must be at least 1"},
      {"prefabs/machine.json", "\"nameUpgrade\": \"KetchupMaker\"",
       "\"nameUpgrade\": \"KetchupMakr\"",
       "content/scenes/map1.json: #Farm/KetchupMaker: MachineController.nameUpgrade: no upgrade "
       "catalogue entry "
       "\"KetchupMakr\" in data/upgrades"},
      {"data/products.json", "\"obj\": \"@prefabs/unit_corn\",", "",
       "content/data/products.json: DataProduct.listProduct[1].obj: \"Corn\" needs a template"},
      {"prefabs/pile.json", "\"listItem\": [", "\"listItem\": [], \"unused\": [",
       "content/prefabs/pile.json: #Field/Pile: StorageField.unused: no such field"},
  };
  for (const Case& c : cases) {
    // A copy of the game's content with one fault in it.
    const fs::path content = *dir_ / "content";
    // The copy is made anew for each case so that an earlier fault cannot cause the error. On the
    // first pass there is nothing to remove, which remove_all does not treat as an error.
    fs::remove_all(content);
    // GF_FIXTURE_DIR has to lie two levels below the folder that holds content.
    fs::copy(fs::path(GF_FIXTURE_DIR).parent_path().parent_path() / "content", content,
             fs::copy_options::recursive);
    std::ifstream in(content / c.file);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string data = text.str();
    const size_t at = data.find(c.from);
    // If the content was edited and the text is gone, the test stops with this message; replace()
    // would throw on npos.
    ASSERT_NE(at, std::string::npos) << c.file << " no longer holds " << c.from;
    data.replace(at, c.from.size(), c.to);
    std::ofstream(content / c.file) << data;

    // The variable is set for this one run and makes the program load the altered copy.
    const GameRun run = RunGame("--headless --fresh --save-dir " + Path("save") + " --seconds 1",
                                "GREENFIELD_CONTENT=" + content.string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST_F(GameRunTest, ADamagedSaveIsMovedAsideAndTheGameStartsFresh) {
  fs::create_directories(Path("save"));
  std::ofstream(Path("save/prefs.sqlite")) << "this is not a database";
  // There is no --fresh here, so the program has to open the damaged file.
  const GameRun run =
      RunGame("--headless --save-dir " + Path("save") + " --seconds 4 --report " + Path("r.json"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Report("r.json")["money"], 100);
  bool movedAside = false;
  // rfind() with position 0 can match only at the start of the name, so this is a prefix test;
  // what follows the prefix is left open.
  for (const auto& entry : fs::directory_iterator(Path("save")))
    movedAside |= entry.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0;
  EXPECT_TRUE(movedAside);
}

TEST_F(GameRunTest, ProgressSurvivesARestart) {
  // Long enough for a billing worker to take payments with the player
  // elsewhere: the money waiting at the counters survives too.
  const std::string save = Path("save");
  ASSERT_EQ(RunGame("--headless --fresh --autoplay --save-dir " + save +
                    " --seconds 1000 --report " + Path("a.json"))
                .exitCode,
            0);
  const auto first = Report("a.json");
  // The same folder without --fresh loads the first run's save. Without autoplay, nobody spends or
  // collects in these 4 seconds, so the amounts can be compared directly.
  ASSERT_EQ(
      RunGame("--headless --save-dir " + save + " --seconds 4 --report " + Path("b.json")).exitCode,
      0);
  const auto second = Report("b.json");
  EXPECT_DOUBLE_EQ(second["money"].get<double>(), first["money"].get<double>());
  // With nothing at the counters, the comparison below would be 0 against 0 and prove nothing.
  EXPECT_GT(first["money_at_counters"].get<double>(), 0) << first.dump(2);
  EXPECT_DOUBLE_EQ(second["money_at_counters"].get<double>(),
                   first["money_at_counters"].get<double>());
}

}  // namespace
}  // namespace gf
