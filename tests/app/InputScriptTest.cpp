/*
 * Checks the text format for recorded input from both sides: InputRecorder writes it and
 * InputScript::Load reads it. A file starts with a header line and may give a seed; frame lines
 * follow, and each event belongs to the frame line before it. The tests either record a file or
 * write one by hand, load it, and compare the frames or the error text. A recorder has to be
 * opened before frames are written and closed before its file is read. Load gives a false result
 * on failure and puts the reason into the caller's string.
 */
#include "app/InputScript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/support/TempDir.h"

namespace gf {
namespace {

class InputScriptTest : public ::testing::Test {
 protected:
  // Binary mode keeps line ends and NUL bytes exactly as given. Writing to a name again replaces
  // the old content, which lets a loop reuse one file name.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  TempDir dir_{"gf-input"};
};

TEST_F(InputScriptTest, ARecordingReadsBackFrameByFrame) {
  const std::string path = (dir_ / "rec.txt").string();
  {
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path, 42, error)) << error;
    // 1/60 has no exact binary form, so the recorder must write enough digits for the same double
    // to be read back. Replays depend on this, as a rounded step would shift game time a little on
    // every frame.
    recorder.WriteFrame(1.0 / 60.0, {}, {});
    recorder.WriteFrame(0.02, {{PointerEvent::Type::Press, {10.5f, 20.f}}}, {{Key::W, true}});
    recorder.Close();
    // An empty error after Close() shows that the buffered tail of the file was written as well.
    EXPECT_EQ(recorder.error(), "");
  }
  std::string error;
  const auto script = InputScript::Load(path, error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->seed, 42u);
  ASSERT_EQ(script->frames.size(), 2u);
  EXPECT_EQ(script->frames[0].dt, 1.0 / 60.0) << "the step survives to the last bit";
  ASSERT_EQ(script->frames[1].pointer.size(), 1u);
  EXPECT_EQ(script->frames[1].pointer[0].position.x, 10.5f);
  ASSERT_EQ(script->frames[1].keys.size(), 1u);
  EXPECT_EQ(script->frames[1].keys[0], std::make_pair(Key::W, true));
}

TEST_F(InputScriptTest, UpgradeLinesNameATargetAndATrackAndSurviveARecording) {
  const std::string path = (dir_ / "upgrades.txt").string();
  {
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path, 1, error)) << error;
    recorder.WriteFrame(0.5, {}, {});
    // "Hen House" contains a space, so the last word of the line has to be the track and
    // everything between it and the keyword the target.
    recorder.WriteFrame(
        0.5, {}, {},
        {{"Player", TypeActionUpgrade::Stack}, {"Hen House", TypeActionUpgrade::Speed}});
    recorder.Close();
  }
  std::string error;
  const auto script = InputScript::Load(path, error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->frames.size(), 2u);
  EXPECT_TRUE(script->frames[0].upgrades.empty());
  ASSERT_EQ(script->frames[1].upgrades.size(), 2u);
  EXPECT_EQ(script->frames[1].upgrades[0].targetName, "Player");
  EXPECT_EQ(script->frames[1].upgrades[0].track, TypeActionUpgrade::Stack);
  EXPECT_EQ(script->frames[1].upgrades[1].targetName, "Hen House");
  EXPECT_EQ(script->frames[1].upgrades[1].track, TypeActionUpgrade::Speed);

  // Tabs and repeated or trailing blanks around the target and the track are not part of either.
  const auto spaced = InputScript::Load(
      Write("spaced.txt", "greenfield-input 1\nf 1 0.5\nupgrade \t Cow  Speed \n"), error);
  ASSERT_TRUE(spaced) << error;
  ASSERT_EQ(spaced->frames[0].upgrades.size(), 1u);
  EXPECT_EQ(spaced->frames[0].upgrades[0].targetName, "Cow");
}

TEST_F(InputScriptTest, ABadUpgradeLineFailsNamingTheLine) {
  struct Case {
    std::string body, says;
  };
  const Case cases[] = {
      {"upgrade Player Stack\n", ":2: an event before the first frame line"},
      {"f 1 0.5\nupgrade Player\n", ":3: expected \"upgrade TARGET Speed|Stack\""},
      {"f 1 0.5\nupgrade Stack\n", ":3: expected \"upgrade TARGET Speed|Stack\""},
      {"f 1 0.5\nupgrade\n", ":3: expected \"upgrade TARGET Speed|Stack\""},
      {"f 1 0.5\nupgrade Player stack\n", "no track \"stack\""},
      {"f 1 0.5\nupgrade " + std::string(201, 'x') + " Speed\n", "longer than 200 bytes"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Load(Write("bad.txt", "greenfield-input 1\n" + c.body), error))
        << c.body;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.body << ": " << error;
  }
}

TEST_F(InputScriptTest, TheLastLineNeedsNoLineEndAndCarriageReturnsAreDropped) {
  std::string error;
  // The last line, "m 1 2", has no line end and must still give frame 0 its one pointer event.
  const auto script = InputScript::Load(
      Write("crlf.txt", "greenfield-input 1\r\nseed 3\r\nf 1 0.5\r\nm 1 2"), error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->seed, 3u);
  ASSERT_EQ(script->frames.size(), 1u);
  EXPECT_EQ(script->frames[0].pointer.size(), 1u);
}

TEST_F(InputScriptTest, FilesBeyondTheLimitsFailWithOneLineNamingFileAndLimit) {
  const std::string header = "greenfield-input 1\n";
  std::string blob(5000, '\0');
  std::mt19937 random(3);
  // The generator has a fixed seed, so the blob is the same on every run and a failure can be
  // repeated.
  for (char& c : blob) c = static_cast<char>(random());
  blob[1] = '\0';  // a NUL in the first line, whatever the draw

  // A 65 MiB file with holes: its size is known before a byte is read.
  const std::string big = (dir_ / "big.txt").string();
  std::ofstream(big) << header;
  // 65 MiB is 68157440 bytes, just over the default limit of 64 MiB or 67108864 bytes, and both
  // numbers appear in the expected message.
  std::filesystem::resize_file(big, (size_t{65} << 20));

  struct Case {
    std::string what, path;
    InputScript::Limits limits;
    std::string says;
  };
  // The first value limits the bytes in a line, the second the bytes in the file. Cases with {}
  // use the defaults of 1024 bytes and 64 MiB.
  const InputScript::Limits small{64, 4096};
  const Case cases[] = {
      {"a line one byte too long",
       Write("long.txt", header + "# " + std::string(1023, 'a') + "\n"),
       {},
       "long.txt:2: a line longer than 1024 bytes"},
      {"a line at the limit is fine, the next one is not",
       Write("edge.txt", header + std::string(64, '#') + "\n" + std::string(65, '#')), small,
       "edge.txt:3: a line longer than 64 bytes"},
      {"a file over the size limit", Write("size.txt", header + std::string(5000, '\n')), small,
       "size.txt: 5019 bytes, more than the 4096 bytes an input file may hold"},
      {"a file over the real size limit",
       big,
       {},
       "big.txt: 68157440 bytes, more than the 67108864 bytes (64 MiB) an input file may hold"},
      {"a binary blob", Write("blob.bin", blob), {}, "blob.bin:1: binary data (a NUL byte)"},
      {"a folder", dir_.path().string(), {}, "is a folder, not an input file"},
      {"a missing file",
       (dir_ / "none.txt").string(),
       {},
       "none.txt: cannot be read: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Load(c.path, error, c.limits)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    // The message must not repeat the offending input: a long or binary line would break the
    // single line or the length bound below.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line";
    EXPECT_LT(error.size(), 300u) << c.what;
  }
}

TEST_F(InputScriptTest, EndlessDevicesStopAtALimit) {
  if (access("/dev/zero", R_OK) != 0) GTEST_SKIP() << "/dev/zero is not readable here";
  struct Case {
    InputScript::Limits limits;
    std::string says;
  };
  // A device has no useful size to check beforehand, so the limits must hold while reading. The
  // second case expects the byte limit of 1 << 20 to be reported although the very first byte is a
  // NUL, so that count has to stop the reading before a line is complete and judged.
  const Case cases[] = {
      {{}, "/dev/zero:1: binary data (a NUL byte)"},
      // With no line limit to speak of, the byte count stops the endless stream.
      {{size_t{1} << 30, size_t{1} << 20}, "/dev/zero: more than the 1048576 bytes (1 MiB)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Load("/dev/zero", error, c.limits));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST_F(InputScriptTest, ARecorderOnAFullDiskSaysSoAndStopsWriting) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not writable here";
  InputRecorder recorder;
  std::string error;
  // Opening /dev/full succeeds, so Open() can fail here only if it writes the start of the file
  // and pushes it out to the device at once.
  EXPECT_FALSE(recorder.Open("/dev/full", 1, error));
  EXPECT_EQ(error, "cannot write the input recording to /dev/full: No space left on device");

  InputRecorder missing;
  EXPECT_FALSE(missing.Open((dir_ / "no/such/dir/rec.txt").string(), 1, error));
  EXPECT_NE(error.find("rec.txt: No such file or directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace gf
