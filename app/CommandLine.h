#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gf {

// The program's options, as parsed from argv. See Usage() for the meaning.
struct CommandLine {
  bool headless = false;
  std::optional<double> seconds;       // stop after this much game time
  std::optional<uint64_t> seed;        // default: time-based in a window, 1 headless
  std::optional<std::string> saveDir;  // default: the per-user data dir
  bool fresh = false;
  bool autoplay = false;
  std::optional<std::string> record;
  std::optional<std::string> replay;
  std::optional<std::string> report;  // a file, or "-" for stdout
  std::optional<std::string> screenshot;
  std::optional<int> startScene;
  bool check = false;  // check the invariants every frame
  // Each frame's number goes into the save, and what the frame saved into
  // this log just before its commit (for crash tests).
  std::optional<std::string> frameLog;
  // Window only, for looking at the game: the frame-rate readout, and free
  // debug upgrades at these game times (as the U key gives), in order.
  bool fps = false;
  std::vector<double> upgradeAt;
  // Buttons to click, by their path in the scene ("HUD/UpgradeButton"), and
  // when, in seconds since the map started (by default a second after the one
  // before, the first at 1 s); in time order. For looking at popups.
  struct Tap {
    std::string path;
    double at = 0;
  };
  std::vector<Tap> tap;
  int width = 540;
  int height = 960;
  bool widthGiven = false;
  bool heightGiven = false;
  bool help = false;
};

struct CommandLineResult {
  CommandLine options;
  std::string error;  // empty when parsing succeeded
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();

}  // namespace gf
