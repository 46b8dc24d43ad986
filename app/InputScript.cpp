#include "app/InputScript.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace gf {
namespace {

constexpr const char* kHeader = "greenfield-input 1";

constexpr std::pair<Key, const char*> kKeyNames[] = {
    {Key::Up, "Up"},       {Key::Down, "Down"}, {Key::Left, "Left"},
    {Key::Right, "Right"}, {Key::W, "W"},       {Key::A, "A"},
    {Key::S, "S"},         {Key::D, "D"},       {Key::Escape, "Escape"}};

std::optional<Key> KeyFromName(const std::string& name) {
  for (const auto& [key, text] : kKeyNames)
    if (name == text) return key;
  return std::nullopt;
}

}  // namespace

const char* KeyName(Key key) {
  for (const auto& [k, text] : kKeyNames)
    if (k == key) return text;
  return "?";
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  InputScript script;
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& message) {
    error = path + ":" + std::to_string(number) + ": " + message;
    return std::nullopt;
  };
  bool header = false;
  uint64_t lastFrame = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    if (!header) {
      if (line != kHeader)
        return fail("not a greenfield input file (expected \"" + std::string(kHeader) + "\")");
      header = true;
      continue;
    }
    std::string rest;
    if (tag == "seed") {
      if (!(words >> script.seed) || (words >> rest)) return fail("expected \"seed N\"");
    } else if (tag == "f") {
      uint64_t frame = 0;
      double dt = 0;
      if (!(words >> frame >> dt) || (words >> rest)) return fail("expected \"f FRAME SECONDS\"");
      if (frame != lastFrame + 1)
        return fail("frame " + std::to_string(frame) + " does not follow frame " +
                    std::to_string(lastFrame));
      if (!std::isfinite(dt) || dt <= 0 || dt > 1)
        return fail("a frame lasts more than 0 and at most 1 second");
      lastFrame = frame;
      script.frames.push_back({dt, {}, {}});
    } else if (tag == "p" || tag == "m" || tag == "r") {
      if (script.frames.empty()) return fail("an event before the first frame line");
      float x = 0, y = 0;
      if (!(words >> x >> y) || (words >> rest) || !std::isfinite(x) || !std::isfinite(y))
        return fail("expected \"" + tag + " X Y\"");
      const PointerEvent::Type type = tag == "p"   ? PointerEvent::Type::Press
                                      : tag == "m" ? PointerEvent::Type::Move
                                                   : PointerEvent::Type::Release;
      script.frames.back().pointer.push_back({type, {x, y}});
    } else if (tag == "k") {
      if (script.frames.empty()) return fail("an event before the first frame line");
      std::string name;
      int down = 0;
      if (!(words >> name >> down) || (words >> rest) || (down != 0 && down != 1))
        return fail("expected \"k KEY 0|1\"");
      const auto key = KeyFromName(name);
      if (!key) return fail("no key \"" + name + "\"");
      script.frames.back().keys.emplace_back(*key, down == 1);
    } else {
      return fail("unknown line \"" + tag + "\"");
    }
  }
  if (!header) {
    error = path + ":1: not a greenfield input file (empty)";
    return std::nullopt;
  }
  return script;
}

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

bool InputRecorder::Open(const std::string& path, uint64_t seed, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write the input recording to " + path;
    return false;
  }
  std::fprintf(file_, "%s\nseed %llu\n", kHeader, static_cast<unsigned long long>(seed));
  std::fflush(file_);
  return true;
}

void InputRecorder::WriteFrame(double dt, const std::vector<PointerEvent>& pointer,
                               const std::vector<std::pair<Key, bool>>& keys) {
  if (!file_) return;
  // %.17g keeps every bit of the step, so a replay advances time exactly.
  std::fprintf(file_, "f %llu %.17g\n", static_cast<unsigned long long>(++frame_), dt);
  for (const PointerEvent& e : pointer) {
    const char tag = e.type == PointerEvent::Type::Press  ? 'p'
                     : e.type == PointerEvent::Type::Move ? 'm'
                                                          : 'r';
    std::fprintf(file_, "%c %.9g %.9g\n", tag, static_cast<double>(e.position.x),
                 static_cast<double>(e.position.y));
  }
  for (const auto& [key, down] : keys) std::fprintf(file_, "k %s %d\n", KeyName(key), down ? 1 : 0);
  std::fflush(file_);
}

}  // namespace gf
