/*
 * Turns the argument strings into a CommandLine and holds the help text that describes the same
 * options. ParseCommandLine goes through the arguments once, left to right, and stops at the first
 * bad one with a message in the result. Numbers go through ParseNumber, with range checks beside
 * each option. Rules that involve two options wait until the loop is over, so the order of flags
 * doesn't matter to them. Nothing here opens files or prints.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace gf {
namespace {

// Accepts the text only if the whole of it is one number that fits T: "12" passes, while "12x", "
// 12", "+12" and an empty string fail. With an unsigned T a minus sign fails too.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  // from_chars stops quietly at the first character it can't use, so the end pointer must be
  // compared as well as the error code.
  return ec == std::errc() && ptr == end;
}

}  // namespace

// The defaults quoted here are plain text, so they have to be changed together with the values in
// CommandLine and the parser.
const char* Usage() {
  return "usage: greenfield [options]\n"
         "  --headless            run without window or audio, as fast as it can\n"
         "  --seconds S           stop after S seconds of game time\n"
         "  --seed N              random seed (default: time-based in a window, 1 headless)\n"
         "  --save-dir DIR        where the save store lives (default: the per-user data dir)\n"
         "  --fresh               start from an empty save\n"
         "  --autoplay            the built-in bot plays through the joystick\n"
         "  --record FILE         record pointer input to FILE\n"
         "  --replay FILE         replay pointer input from FILE\n"
         "  --report FILE|-       write a JSON report at exit (- for stdout)\n"
         "  --screenshot FILE     write a PNG of the last frame at exit\n"
         "  --start-scene N       after start-up go straight to scene N\n"
         "  --check               check the game's invariants every frame; exit 3 naming\n"
         "                        the invariant and the frame when one breaks\n"
         "  --frame-log FILE      number each frame in the save and log what it saved\n"
         "  --fps                 window: show the frame rate at the top-left corner\n"
         "  --upgrade-at S        window: at S seconds of game time buy the next upgrade\n"
         "                        level for free, as the U key does (may be repeated)\n"
         "  --tap PATH[@S]        click the button at that scene path (\"HUD/UpgradeButton\")\n"
         "                        S seconds after the map started (default: a second after\n"
         "                        the tap before, the first at 1 s); may be repeated\n"
         "  --width W --height H  window size (default 540x960)\n"
         "  --help                show this text\n";
}

// A repeated single-value option keeps its last value, while --upgrade-at and --tap add up. --help
// only sets a flag, so a bad argument after it still gives an error.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult result;
  CommandLine& o = result.options;
  // On failure the result also carries the options read so far, so callers must look at the error
  // first.
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };

  for (size_t i = 0; i < args.size(); ++i) {
    // The reference stays on the option's name even after value() moves i on, so later comparisons
    // and messages still see the flag.
    const std::string& flag = args[i];
    // Takes the next argument whatever it looks like and moves i past it, so the loop doesn't read
    // it as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--fresh") {
      o.fresh = true;
    } else if (flag == "--autoplay") {
      o.autoplay = true;
    } else if (flag == "--check") {
      o.check = true;
    } else if (flag == "--fps") {
      o.fps = true;
    } else if (flag == "--upgrade-at") {
      double s = 0;
      if (!value(v)) return fail("--upgrade-at needs a number of seconds");
      // from_chars reads "inf" and "nan" as doubles, hence the finite check.
      if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0)
        return fail("--upgrade-at: '" + v + "' is not a non-negative number");
      if (o.upgradeAt.size() >= 1000) return fail("--upgrade-at: at most 1000 of them");
      o.upgradeAt.push_back(s);
    } else if (flag == "--tap") {
      if (!value(v) || v.empty()) return fail("--tap needs a button's path in the scene");
      if (v.size() > 256) return fail("--tap: a path of at most 256 characters");
      if (o.tap.size() >= 100) return fail("--tap: at most 100 of them");
      // The default follows the previous tap on the command line, before sorting: A, B@5, C gives
      // 1, 5 and 6 seconds.
      CommandLine::Tap tap{v, o.tap.empty() ? 1.0 : o.tap.back().at + 1.0};
      // The last @ splits path from time, so "A@B@3" means path "A@B" at 3 seconds.
      if (const size_t at = v.rfind('@'); at != std::string::npos) {
        tap.path = v.substr(0, at);
        const std::string when = v.substr(at + 1);
        if (tap.path.empty() || !ParseNumber(when, tap.at) || !std::isfinite(tap.at) ||
            tap.at < 0 || tap.at > 1e9)
          return fail("--tap: '" + v + "' is not PATH or PATH@SECONDS");
      }
      o.tap.push_back(std::move(tap));
    } else if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--seconds") {
      double s = 0;
      if (!value(v)) return fail("--seconds needs a number of seconds");
      if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0)
        return fail("--seconds: '" + v + "' is not a non-negative number");
      o.seconds = s;
    } else if (flag == "--seed") {
      uint64_t s = 0;
      if (!value(v)) return fail("--seed needs a number");
      if (!ParseNumber(v, s)) return fail("--seed: '" + v + "' is not a whole number >= 0");
      o.seed = s;
    } else if (flag == "--start-scene") {
      int s = 0;
      if (!value(v)) return fail("--start-scene needs a scene build index");
      // Only the form is checked here; GameApp::Run checks that the scene exists.
      if (!ParseNumber(v, s) || s < 0)
        return fail("--start-scene: '" + v + "' is not a scene index");
      o.startScene = s;
    } else if (flag == "--width" || flag == "--height") {
      int s = 0;
      if (!value(v)) return fail(flag + " needs a number of pixels");
      if (!ParseNumber(v, s) || s < 1 || s > 16384)
        return fail(flag + ": '" + v + "' is not a size between 1 and 16384");
      if (flag == "--width") {
        o.width = s;
        o.widthGiven = true;
      } else {
        o.height = s;
        o.heightGiven = true;
      }
    } else if (flag == "--save-dir" || flag == "--record" || flag == "--replay" ||
               flag == "--report" || flag == "--screenshot" || flag == "--frame-log") {
      if (!value(v) || v.empty()) return fail(flag + " needs a path");
      if (flag == "--save-dir") o.saveDir = v;
      if (flag == "--record") o.record = v;
      if (flag == "--replay") o.replay = v;
      if (flag == "--report") o.report = v;
      if (flag == "--screenshot") o.screenshot = v;
      if (flag == "--frame-log") o.frameLog = v;
    } else {
      return fail("unknown option '" + flag + "'");
    }
  }
  if (o.record && o.replay) return fail("--record and --replay cannot be used together");
  if (o.autoplay && o.replay) return fail("--autoplay and --replay cannot be used together");
  if (o.headless && o.fps) return fail("--fps works in a window only");
  if (o.headless && !o.upgradeAt.empty()) return fail("--upgrade-at works in a window only");
  std::sort(o.upgradeAt.begin(), o.upgradeAt.end());
  // Stable, so taps set for the same moment keep their command-line order. GameApp steps through
  // the list with a single index and relies on time order.
  std::stable_sort(
      o.tap.begin(), o.tap.end(),
      [](const CommandLine::Tap& a, const CommandLine::Tap& b) { return a.at < b.at; });
  return result;
}

}  // namespace gf
