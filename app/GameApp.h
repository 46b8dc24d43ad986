#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/MinuteIncome.h"
#include "engine/input/Input.h"
#include "game/staff/StaffCensus.h"

namespace gf {

class AudioBackend;
class AutoplayBot;
class ClipLibrary;
class OffscreenRenderer;
class ContentDatabase;
class Engine;
class InputRecorder;
class InvariantChecker;
struct FrameFigures;
class PrefsStore;
struct InputScript;

// Frame times in a histogram of fixed size, so a run of any length keeps the
// same small summary: exact to the microsecond below 32.768 ms (what the
// report prints, 3 decimals of ms) and within 1/1024 of the value above.
class FrameTimeSummary {
 public:
  FrameTimeSummary();
  void Add(float ms);
  uint64_t count() const { return count_; }
  // The frame time at rank min(n - 1, floor(q * n)) of the sorted times, in
  // ms rounded to the microsecond; 0 when nothing was added.
  double Quantile(double q) const;

 private:
  std::vector<uint64_t> bins_;
  uint64_t count_ = 0;
};

// The program: opens the save store, loads and checks the content, enters the
// start-up scene and runs frames until the game time is up or the game quits.
class GameApp {
 public:
  explicit GameApp(CommandLine options);
  ~GameApp();

  // The process exit code: 0 on a normal end, 1 when the saves or the content
  // cannot be used (one line on stderr says why).
  int Run();

 private:
  bool OpenSaves(std::string& error);
  bool LoadContent(std::string& error);
  // Installs the bot, the replay and the recorder on the frame loop.
  bool SetUpInput(std::string& error);
  void RunHeadless();
  int RunInWindow();
  // After each frame of either loop: a --start-scene jump, the recorder.
  void AfterFrame(double dt, bool& startSceneRequested);
  bool WriteReport(double wallSeconds, std::string& error) const;
  // After a frame: false (and `error` set) once the recording cannot be written.
  bool RecordingOk(std::string& error) const;
  // --check: false (the violation printed, the run ending) once an invariant breaks.
  bool CheckFrame();
  void TapButtons();
  // --frame-log: numbers the frame in the save and logs what it saved, just
  // before the frame's commit.
  bool OpenFrameLog(std::string& error);
  void WriteFrameRecord();

  CommandLine options_;
  std::unique_ptr<AutoplayBot> bot_;
  std::unique_ptr<InputScript> replay_;
  std::unique_ptr<InputRecorder> recorder_;
  size_t replayFrame_ = 0;
  // Wall time between the ends of successive frames, for the report.
  FrameTimeSummary frameTimes_;
  MinuteIncome income_;
  StaffCensus staffNow_;
  StaffUsage staffUsage_;
  std::chrono::steady_clock::time_point lastFrameEnd_;
  uint64_t seed_ = 1;
  std::array<bool, static_cast<size_t>(Key::Count)> recordedKeys_{};
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<ContentDatabase> content_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ClipLibrary> clips_;
  std::unique_ptr<AudioBackend> audio_;
  std::unique_ptr<OffscreenRenderer> offscreen_;
  std::unique_ptr<InvariantChecker> checker_;
  std::unique_ptr<FrameFigures> figures_;
  bool checkFailed_ = false;
  // --tap: the next button to click, and when the map scene was first seen.
  size_t nextTap_ = 0;
  double mapSeenAt_ = -1;
  bool tapFailed_ = false;
  std::FILE* frameLog_ = nullptr;
  int32_t savedFrame_ = 0;
};

// The platform's per-user data folder for the game's saves.
std::string DefaultSaveDir();

}  // namespace gf
