// Kills the real program at random moments of bot runs and opens what it
// left: the save must hold exactly one committed frame, the last one the
// game logged or the one before it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "game/core/PlayerPrefSave.h"
#include "tests/support/TempDir.h"

namespace gf {
namespace {

namespace fs = std::filesystem;

// What one frame saved, as the game logged it just before its commit.
struct FrameRecord {
  double money = 0;
  double moneyUsed = 0;
  int unlocked = 0;
};

// The log's complete lines by frame; a frame logged twice (logged, killed
// before its commit, then played again after the restart) keeps its last line.
std::map<int, FrameRecord> ReadLog(const fs::path& file, int& last) {
  std::map<int, FrameRecord> records;
  last = 0;
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::istringstream line(text.substr(start, end - start));
    int frame = 0;
    FrameRecord r;
    std::string money, used;
    if (!(line >> frame >> money >> used >> r.unlocked)) continue;
    r.money = std::strtod(money.c_str(), nullptr);
    r.moneyUsed = std::strtod(used.c_str(), nullptr);
    records[frame] = r;
    last = frame;
  }
  return records;
}

int EnvCount(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  const int n = std::atoi(v);
  return n > 0 ? n : fallback;
}

std::string GameBinary() {
  const char* v = std::getenv("GF_KILL_TEST_GAME");
  return v && *v ? v : GF_GAME_BINARY;
}

pid_t Start(const std::string& game, const fs::path& dir, bool fresh, int seed) {
  std::vector<std::string> args = {game,
                                   "--headless",
                                   "--autoplay",
                                   "--seconds",
                                   "1000000",
                                   "--seed",
                                   std::to_string(seed),
                                   "--save-dir",
                                   dir.string(),
                                   "--frame-log",
                                   (dir / "frames.log").string()};
  if (fresh) args.push_back("--fresh");
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The game's lines would drown the test's.
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

TEST(CrashSafetyTest, AKilledGameLeavesASaveOfOneCommittedFrame) {
  const int kills = EnvCount("GF_KILL_TEST_KILLS", 12);
  const std::string game = GameBinary();
  TempDir root("gf-kill");
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> killAfterMs(50, 3000);
  std::uniform_int_distribution<int> freshOdds(0, 3);

  fs::path dir;
  int saves = 0, atLast = 0, oneBefore = 0, longest = 0;
  for (int i = 0; i < kills; ++i) {
    // A new save now and then; otherwise the one the last kill left.
    const bool fresh = dir.empty() || freshOdds(random) == 0;
    if (fresh) {
      dir = root.path() / ("save" + std::to_string(saves++));
      fs::create_directories(dir);
    }
    const pid_t pid = Start(game, dir, fresh, i + 1);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "kill " << i << ": the game ended by itself, status " << status;

    for (const auto& entry : fs::directory_iterator(dir))
      ASSERT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
          << "kill " << i << ": the save was moved aside as damaged";
    auto opened = PrefsStore::Open(dir);
    ASSERT_TRUE(opened.store) << "kill " << i << ": " << opened.error;
    int last = 0;
    const auto records = ReadLog(dir / "frames.log", last);
    const int frame = opened.store->GetInt("DiagnosticFrame", 0);
    // The last logged frame was committed, or was being committed.
    EXPECT_TRUE(frame == last || frame == last - 1)
        << "kill " << i << ": the save holds frame " << frame << ", the log ends at " << last;
    (frame == last ? atLast : oneBefore)++;
    longest = std::max(longest, frame);
    if (frame == 0) continue;  // killed before the first commit
    const auto it = records.find(frame);
    ASSERT_NE(it, records.end()) << "kill " << i << ": frame " << frame << " was never logged";
    PrefsStore::SetCurrent(opened.store.get());
    // Every figure of that one frame, never some of the next.
    EXPECT_EQ(PlayerPrefSave::Money(), it->second.money) << "kill " << i << ", frame " << frame;
    EXPECT_EQ(static_cast<double>(PlayerPrefSave::TotalMoneyUsed()), it->second.moneyUsed)
        << "kill " << i << ", frame " << frame;
    EXPECT_EQ(PlayerPrefSave::TotalItemUnlocked(), it->second.unlocked)
        << "kill " << i << ", frame " << frame;
    PrefsStore::SetCurrent(nullptr);
    if (HasFailure()) return;
  }
  std::cout << kills << " kills over " << saves << " saves: " << atLast
            << " at the last logged frame, " << oneBefore << " one before it; longest save "
            << longest << " frames\n";
}

}  // namespace
}  // namespace gf
