#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace gf {
namespace {

namespace fs = std::filesystem;
using prefs_test::RunInChild;
using prefs_test::SmallDisk;
using prefs_test::TempDir;

constexpr int kKeys = 40;

std::string Value(int frame, int key) {
  return std::to_string(frame) + "/" + std::to_string(key) + std::string(300, 'v');
}

// One frame of play that rewrites a few of a fixed set of keys.
void PlayFrame(PrefsStore& store, int frame) {
  for (int i = 0; i < 4; ++i) {
    const int key = (frame * 4 + i) % kKeys;
    store.SetString("key" + std::to_string(key), Value(frame, key));
  }
  store.SetInt("lastFrame", frame);
}

// The value the last of `frames` frames left under `key`.
std::string LastValue(int frames, int key) {
  for (int frame = frames - 1; frame >= 0; --frame) {
    for (int i = 0; i < 4; ++i) {
      if ((frame * 4 + i) % kKeys == key) return Value(frame, key);
    }
  }
  return {};
}

void ExpectFrames(const fs::path& dir, int frames) {
  ScopedLogCapture log;
  auto store = PrefsStore::Open(dir).store;
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("lastFrame", -1), frames - 1);
  for (int key = 0; key < kKeys; ++key) {
    const std::string got = store->GetString("key" + std::to_string(key));
    EXPECT_TRUE(got == LastValue(frames, key))
        << "key " << key << " holds \"" << got.substr(0, got.find('v')) << "\"";
  }
  EXPECT_EQ(log.lines(), 0) << log.text();
}

// Left to itself the log grows to a thousand pages (4 MB) before it is folded;
// on a disk with less room than that every commit would fail from then on.
TEST(PrefsStoreDiskSpaceTest, ALongSessionOnASmallDiskCommitsEveryFrame) {
  SmallDisk disk(1536 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const fs::path dir = disk.path() / "save";
  constexpr int kFrames = 3000;
  {
    ScopedLogCapture log;
    auto store = PrefsStore::Open(dir).store;
    ASSERT_TRUE(store);
    int failed = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
      PlayFrame(*store, frame);
      if (!store->Commit()) ++failed;
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(log.lines(), 0) << log.text();
    // Folded regularly: the log stays far below what the disk holds.
    EXPECT_LT(fs::file_size(dir / "prefs.sqlite-wal"), 512u * 1024);
  }
  ExpectFrames(dir, kFrames);
}

TEST(PrefsStoreDiskSpaceTest, AFrameThatFindsTheDiskFullIsCommittedOnceSpaceReturns) {
  SmallDisk disk(2 * 1024 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const fs::path dir = disk.path() / "save";
  const std::string big(600 * 1024, 'b');  // more than any log the store keeps
  int frames = 0;
  {
    auto store = PrefsStore::Open(dir).store;
    ASSERT_TRUE(store);
    for (; frames < 50; ++frames) {
      PlayFrame(*store, frames);
      ASSERT_TRUE(store->Commit());
    }

    disk.Fill();
    ScopedLogCapture log;
    store->SetString("big", big);
    for (int i = 0; i < 5; ++i, ++frames) {
      PlayFrame(*store, frames);
      EXPECT_FALSE(store->Commit()) << "commit " << i << " on a full disk";
    }
    EXPECT_TRUE(store->HasUncommittedChanges());
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_TRUE(log.Contains("could not save")) << log.text();

    disk.Free();
    PlayFrame(*store, frames++);
    EXPECT_TRUE(store->Commit());
    EXPECT_FALSE(store->HasUncommittedChanges());
    EXPECT_TRUE(log.Contains("works again")) << log.text();
    for (int i = 0; i < 20; ++i, ++frames) {
      PlayFrame(*store, frames);
      EXPECT_TRUE(store->Commit());
    }
  }
  ExpectFrames(dir, frames);
  auto store = PrefsStore::Open(dir).store;
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetString("big"), big);
}

TEST(PrefsStoreDiskSpaceTest, FoldingAtAQuietMomentGivesTheLogsSpaceBack) {
  TempDir dir;
  const int step = RunInChild([&] {
    auto store = PrefsStore::Open(dir.path()).store;
    if (!store) return 2;
    for (int frame = 0; frame < 30; ++frame) {
      PlayFrame(*store, frame);
      if (!store->Commit()) return 3;
    }
    if (fs::file_size(dir.path() / "prefs.sqlite-wal") == 0) return 4;
    PlayFrame(*store, 30);  // pending: folding commits it first
    if (!store->FoldLog() || store->HasUncommittedChanges()) return 5;
    if (fs::file_size(dir.path() / "prefs.sqlite-wal") != 0) return 6;
    PlayFrame(*store, 31);
    if (!store->Commit()) return 7;
    (void)store.release();  // dies here: the file and the new log must hold everything
    return 0;
  });
  ASSERT_EQ(step, 0) << "the child's step that failed (see the returns above)";
  ExpectFrames(dir.path(), 32);
}

// Root may write anywhere, so the player is played by an unprivileged child.
TEST(PrefsStoreDiskSpaceTest, ASaveDirTurnedReadOnlyDuringPlayLosesNothing) {
  TempDir root;
  fs::permissions(root.path(), fs::perms(0777));
  const fs::path dir = root.path() / "save";
  const int step = RunInChild([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 77;
    auto store = PrefsStore::Open(dir).store;
    if (!store) return 2;
    int frame = 0;
    for (; frame < 20; ++frame) {
      PlayFrame(*store, frame);
      if (!store->Commit()) return 3;
    }
    if (chmod(dir.c_str(), 0555) != 0) return 4;
    // The open file and its log stay writable: play goes on saving, folds included.
    for (; frame < 20 + 2 * PrefsDatabase::kCommitsBetweenFolds; ++frame) {
      PlayFrame(*store, frame);
      if (!store->Commit()) return 5;
    }
    if (chmod(dir.c_str(), 0755) != 0) return 6;
    store.reset();
    return 0;
  });
  if (step == 77) GTEST_SKIP() << "cannot drop root privileges here";
  ASSERT_EQ(step, 0) << "the child's step that failed (see the returns above)";
  ExpectFrames(dir, 20 + 2 * PrefsDatabase::kCommitsBetweenFolds);
}

}  // namespace
}  // namespace gf
