/*
 * Checks that committed changes survive the death of the process and that uncommitted ones do not
 * reach the file. In the first test a forked writer commits a frame and only then sends its number
 * through a pipe, so a number the parent reads stands for a frame already committed. The parent
 * kills the writer, drains the pipe, reaps the child and then reopens the save, comparing it with
 * values recomputed from the frame numbers. The second test abandons a store with changes pending.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace gf {
namespace {

using prefs_test::RunInChild;
using prefs_test::TempDir;

constexpr int kKeysPerFrame = 10;
constexpr int kFramesBeforeKill = 40;

std::string FrameKey(int frame, int key) {
  return "frame" + std::to_string(frame) + "/key" + std::to_string(key);
}

// One frame of play: new keys, plus keys every frame overwrites.
void PlayFrame(PrefsStore& store, int frame) {
  // The value encodes its place: frame 7, key 3 is stored as 703 under "frame7/key3". Values stay
  // distinct while kKeysPerFrame is at most 100.
  for (int key = 0; key < kKeysPerFrame; ++key)
    store.SetInt(FrameKey(frame, key), frame * 100 + key);
  store.SetString("money", std::to_string(frame));
  store.SetFloat("TotalMoneyUsed", static_cast<float>(frame) * 0.5f);
  store.SetInt("lastFrame", frame);
}

// True when a report arrived; false at end of stream or after 10 s of silence.
bool ReadReport(int fd, std::int32_t& frame) {
  pollfd wait{fd, POLLIN, 0};
  // A closed pipe also wakes poll; read then returns 0 and the size check turns that into false.
  if (poll(&wait, 1, 10000) != 1) return false;
  return read(fd, &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame);
}

TEST(PrefsStoreDurabilityTest, AKilledProcessKeepsEveryFrameItCommitted) {
  TempDir dir;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    auto store = PrefsStore::Open(dir.path()).store;
    if (!store) _exit(2);
    for (std::int32_t frame = 0; frame < 1000000; ++frame) {
      PlayFrame(*store, frame);
      if (!store->Commit()) _exit(3);
      // Must follow Commit, or the parent could count a frame that was not yet saved. The _exit
      // calls skip destructors, so no closing save can hide a missing commit.
      if (write(fds[1], &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) _exit(4);
    }
    _exit(5);
  }
  // While the parent held this end open, the drain loop would not see end of stream and would sit
  // out the 10 s timeout.
  close(fds[1]);
  std::int32_t lastCommitted = -1;
  for (int reports = 0; reports < kFramesBeforeKill; ++reports) {
    std::int32_t frame = 0;
    if (!ReadReport(fds[0], frame)) break;
    lastCommitted = frame;
  }
  kill(pid, SIGKILL);
  // Reports already in the pipe are committed frames too.
  for (std::int32_t frame = 0; ReadReport(fds[0], frame);) lastCommitted = frame;
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer stopped on its own, exit code " << WEXITSTATUS(status);
  // Frames count from 0, so 40 reports end at frame 39 or later.
  ASSERT_GE(lastCommitted, kFramesBeforeKill - 1);

  auto store = PrefsStore::Open(dir.path()).store;
  ASSERT_TRUE(store);
  for (int frame = 0; frame <= lastCommitted; ++frame) {
    for (int key = 0; key < kKeysPerFrame; ++key) {
      ASSERT_EQ(store->GetInt(FrameKey(frame, key), -1), frame * 100 + key) << FrameKey(frame, key);
    }
  }
  // The frame being written at the kill may have committed without reporting
  // it; if so, all of it.
  const int last = store->GetInt("lastFrame", -1);
  ASSERT_TRUE(last == lastCommitted || last == lastCommitted + 1) << last;
  for (int key = 0; key < kKeysPerFrame; ++key) {
    // With `last` at 46, frame 46 must be complete and frame 47 wholly absent; a key of 47 would
    // be a torn frame.
    EXPECT_EQ(store->HasKey(FrameKey(last + 1, key)), false);
    EXPECT_EQ(store->GetInt(FrameKey(last, key), -1), last * 100 + key);
  }
  EXPECT_EQ(store->GetString("money"), std::to_string(last));
  // Halves of small integers are exact in a float, so plain equality holds.
  EXPECT_EQ(store->GetFloat("TotalMoneyUsed"), static_cast<float>(last) * 0.5f);
}

TEST(PrefsStoreDurabilityTest, ChangesReachTheFileOnlyWhenCommitted) {
  TempDir dir;
  const int code = RunInChild([&] {
    auto store = PrefsStore::Open(dir.path()).store;
    if (!store) return 2;
    store->SetInt("committed", 1);
    store->SetInt("deleted later", 1);
    if (!store->Commit()) return 3;
    // One pending change of each kind, an overwrite, a new key and a deletion, and none may show
    // after the reopen.
    store->SetInt("committed", 2);
    store->SetInt("pending", 3);
    store->DeleteKey("deleted later");
    // Dies as a killed process would: no Commit, no destructor.
    (void)store.release();
    return 0;
  });
  ASSERT_EQ(code, 0);
  auto store = PrefsStore::Open(dir.path()).store;
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("committed"), 1);
  EXPECT_FALSE(store->HasKey("pending"));
  EXPECT_TRUE(store->HasKey("deleted later"));
}

}  // namespace
}  // namespace gf
