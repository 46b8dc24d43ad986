#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace gf {
namespace {

namespace fs = std::filesystem;
using prefs_test::TempDir;

// One copy of the game: waits for the start signal, opens the save, reports
// 'W' (won) or 'L' and its error line, then holds the save until told to quit.
// The parent's ends of the pipes (`close`) are closed first, or the child
// would wait on itself.
pid_t StartCopy(const fs::path& dir, int start, int report, int quit,
                std::initializer_list<int> close) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (int fd : close) ::close(fd);
  char go = 0;
  if (read(start, &go, 1) != 0) _exit(2);  // end of stream is the signal
  PrefsStore::OpenResult opened = PrefsStore::Open(dir);
  std::string line = opened.store ? "W" : "L" + opened.error;
  line.push_back('\n');
  if (write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
  if (opened.store) opened.store->SetInt("winner", static_cast<int>(getpid()));
  (void)opened.store.release();  // no commit on the way out, as when killed
  if (read(quit, &go, 1) != 0) _exit(4);
  _exit(0);
}

std::string ReadLines(int fd, int count) {
  std::string text;
  char c = 0;
  while (count > 0 && read(fd, &c, 1) == 1) {
    text.push_back(c);
    if (c == '\n') --count;
  }
  return text;
}

// Two copies started at the same instant on one save dir, over and over: the
// first round creates the save, the others find it.
TEST(PrefsStoreLockTest, OfTwoCopiesStartedAtOnceExactlyOnePlays) {
  TempDir dir;
  constexpr int kRounds = 60;
  int bothRefused = 0, bothPlayed = 0;
  for (int round = 0; round < kRounds; ++round) {
    int start[2], report[2], quit[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe(quit), 0);
    pid_t copies[2];
    for (pid_t& pid : copies) {
      pid = StartCopy(dir.path(), start[0], report[1], quit[0], {start[1], report[0], quit[1]});
      ASSERT_GT(pid, 0);
    }
    close(start[0]);
    close(report[1]);
    close(quit[0]);
    close(start[1]);  // both go
    const std::string lines = ReadLines(report[0], 2);
    close(quit[1]);  // both quit
    close(report[0]);
    for (pid_t pid : copies) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "round " << round << ": status " << status << ", reports: " << lines;
    }
    // A report line starts with its verdict; the error text after an 'L' may
    // hold any letter (the temp dir's random name, say).
    int winners = 0;
    for (size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1) {
      if (lines[at] == 'W') ++winners;
      if (lines.find('\n', at) == std::string::npos) break;
    }
    if (winners == 0) ++bothRefused;
    if (winners == 2) ++bothPlayed;
    EXPECT_EQ(winners, 1) << "round " << round << ": " << lines;
    if (winners == 1) {
      EXPECT_NE(lines.find("in use by another running copy of the game"), std::string::npos)
          << "round " << round << ": " << lines;
    }
  }
  EXPECT_EQ(bothRefused, 0) << "rounds in which both copies refused to run";
  EXPECT_EQ(bothPlayed, 0) << "rounds in which both copies ran";
}

// The lock goes with the process: a copy that died holding it does not keep
// the next one out, and nothing it committed is lost.
TEST(PrefsStoreLockTest, ACopyThatDiedHoldingTheSaveDoesNotLockItOut) {
  TempDir dir;
  const int code = prefs_test::RunInChild([&] {
    auto store = PrefsStore::Open(dir.path()).store;
    if (!store) return 2;
    store->SetInt("before", 1);
    if (!store->Commit()) return 3;
    (void)store.release();
    return 0;
  });
  ASSERT_EQ(code, 0);
  PrefsStore::OpenResult opened = PrefsStore::Open(dir.path());
  ASSERT_TRUE(opened.store) << opened.error;
  EXPECT_EQ(opened.store->GetInt("before"), 1);
}

}  // namespace
}  // namespace gf
