/*
 * Turns a text recording of play into frames and writes one back out as play goes on. Loading
 * pulls lines through a bounded reader and hands each to a parser that keeps a current frame: an
 * "f" line opens it and the event lines after it fill it, so their order in the file matters. The
 * recorder emits the same grammar and flushes each frame. Both directions share the header string
 * and the key table, so a change to either alters what can be loaded as well as what is written.
 */
#include "app/InputScript.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

namespace gf {
namespace {

constexpr const char* kHeader = "greenfield-input 1";

// Read in both directions. A key missing here is recorded as "?" and refused on load, and a name
// must hold no spaces because Load reads it as a single word.
constexpr std::pair<Key, const char*> kKeyNames[] = {
    {Key::Up, "Up"},       {Key::Down, "Down"}, {Key::Left, "Left"},
    {Key::Right, "Right"}, {Key::W, "W"},       {Key::A, "A"},
    {Key::S, "S"},         {Key::D, "D"},       {Key::Escape, "Escape"}};

// Matches the exact spelling, case included: "Up" is found, "up" is not.
std::optional<Key> KeyFromName(const std::string& name) {
  for (const auto& [key, text] : kKeyNames)
    if (name == text) return key;
  return std::nullopt;
}

// Adds the MiB figure only for whole mebibytes: 67108864 gives "67108864 bytes (64 MiB)", 1024
// just "1024 bytes".
std::string Bytes(size_t n) {
  std::string text = std::to_string(n) + " bytes";
  if (n >= (size_t{1} << 20) && n % (size_t{1} << 20) == 0)
    text += " (" + std::to_string(n >> 20) + " MiB)";
  return text;
}

// Lines of a file read through a fixed buffer: a line longer than the limit,
// or more bytes than the file limit, stop the reading.
class LineReader {
 public:
  // TooLong still leaves the start of the line in the caller's string. Load stops at any status
  // other than Line.
  enum class Status { Line, End, TooLong, TooBig, ReadError };

  // Borrows the file: whoever opened it closes it, after the last Next.
  LineReader(std::FILE* file, const InputScript::Limits& limits) : file_(file), limits_(limits) {}

  // Joins pieces of the buffer until a newline turns up, so a line may span two reads. The newline
  // itself is dropped.
  Status Next(std::string& line) {
    line.clear();
    // Tells a last line without a newline from the real end: "a\nb" gives "a", "b", then End,
    // while "a\n" gives "a", then End.
    bool any = false;
    for (;;) {
      if (pos_ == len_) {
        if (eof_) return any ? Status::Line : Status::End;
        len_ = std::fread(buffer_, 1, sizeof buffer_, file_);
        pos_ = 0;
        // fread returns 0 both at the end and on an error, so ferror has to decide. errno is saved
        // at once, before another call can change it.
        if (len_ == 0) {
          if (std::ferror(file_)) {
            readErrno_ = errno;
            return Status::ReadError;
          }
          eof_ = true;
          continue;
        }
        total_ += len_;
        // Counted by the chunk, so reading stops at the chunk that crosses the limit, before any
        // of its lines are handed out.
        if (total_ > limits_.maxFileBytes) return Status::TooBig;
      }
      any = true;
      const char* begin = buffer_ + pos_;
      const void* newline = std::memchr(begin, '\n', len_ - pos_);
      const size_t take =
          newline ? static_cast<size_t>(static_cast<const char*>(newline) - begin) : len_ - pos_;
      // The newline does not count: with the limit at 1024, a line of 1024 bytes passes and one of
      // 1025 is too long.
      if (line.size() + take > limits_.maxLineBytes) {
        // What fits is kept, so the caller can tell binary data from text.
        line.append(begin, limits_.maxLineBytes - line.size());
        return Status::TooLong;
      }
      line.append(begin, take);
      pos_ += take;
      if (newline) {
        ++pos_;
        return Status::Line;
      }
    }
  }

  int readErrno() const { return readErrno_; }

 private:
  std::FILE* file_;
  InputScript::Limits limits_;
  char buffer_[1 << 16];
  // The bytes from pos_ up to len_ are read but not yet handed out; when the two are equal the
  // buffer is refilled.
  size_t pos_ = 0;
  size_t len_ = 0;
  uint64_t total_ = 0;
  bool eof_ = false;
  int readErrno_ = 0;
};

constexpr size_t kMaxTargetName = 200;

}  // namespace

// The inverse of KeyFromName, and what the recorder writes after "k".
const char* KeyName(Key key) {
  for (const auto& [k, text] : kKeyNames)
    if (k == key) return text;
  return "?";
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  return Load(path, error, Limits{});
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error,
                                             const Limits& limits) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = path + ": cannot be read: " + std::strerror(errno);
    return std::nullopt;
  }
  // Closes the file on every return below, failures included.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
  struct stat info {};
  // Asks the open handle rather than the path, so the answer is about the very file being read. If
  // fstat fails, the reader's own limits still apply.
  if (fstat(fileno(file), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      error = path + ": is a folder, not an input file";
      return std::nullopt;
    }
    // A regular file says its size; anything else is counted as it is read.
    if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > limits.maxFileBytes) {
      error = path + ": " + std::to_string(info.st_size) + " bytes, more than the " +
              Bytes(limits.maxFileBytes) + " an input file may hold";
      return std::nullopt;
    }
  }
  LineReader reader(file, limits);
  InputScript script;
  std::string line;
  int number = 0;
  // Prefixes the message with the number of the line last read, blank and comment lines counted.
  auto fail = [&](const std::string& message) {
    error = path + ":" + std::to_string(number) + ": " + message;
    return std::nullopt;
  };
  bool header = false;
  uint64_t lastFrame = 0;
  for (;;) {
    const LineReader::Status status = reader.Next(line);
    if (status == LineReader::Status::End) break;
    ++number;
    // A cut-off line that holds a NUL is let through here, so that the check below can report it
    // as binary data instead.
    if (status == LineReader::Status::TooLong && line.find('\0') == std::string::npos)
      return fail("a line longer than " + Bytes(limits.maxLineBytes) +
                  "; not a greenfield input file");
    if (status == LineReader::Status::TooBig) {
      error = path + ": more than the " + Bytes(limits.maxFileBytes) + " an input file may hold";
      return std::nullopt;
    }
    if (status == LineReader::Status::ReadError) {
      error = path + ": cannot be read: " + std::strerror(reader.readErrno());
      return std::nullopt;
    }
    if (line.find('\0') != std::string::npos)
      return fail("binary data (a NUL byte); not a greenfield input file");
    // Accepts CRLF line ends. This has to come before the header test, which compares the whole
    // line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    // Blank lines and comments may come before the header, but the first other line must equal it
    // exactly.
    if (!header) {
      if (line != kHeader)
        return fail("not a greenfield input file (expected \"" + std::string(kHeader) + "\")");
      header = true;
      continue;
    }
    std::string rest;
    // Without a seed line the default of 1 stays; if there are several, the last one wins. Reading
    // into `rest` succeeds only when extra words follow, which is an error.
    if (tag == "seed") {
      if (!(words >> script.seed) || (words >> rest)) return fail("expected \"seed N\"");
    } else if (tag == "f") {
      uint64_t frame = 0;
      double dt = 0;
      if (!(words >> frame >> dt) || (words >> rest)) return fail("expected \"f FRAME SECONDS\"");
      // Numbers start at 1 and have no gaps, so a missing piece is noticed: "f 3" right after "f
      // 1" is refused.
      if (frame != lastFrame + 1)
        return fail("frame " + std::to_string(frame) + " does not follow frame " +
                    std::to_string(lastFrame));
      if (!std::isfinite(dt) || dt <= 0 || dt > 1)
        return fail("a frame lasts more than 0 and at most 1 second");
      lastFrame = frame;
      script.frames.push_back({dt, {}, {}, {}});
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
    } else if (tag == "upgrade") {
      if (script.frames.empty()) return fail("an event before the first frame line");
      const std::string usage = "expected \"upgrade TARGET Speed|Stack\"";
      // The name may hold spaces, so the line is cut at its last blank instead of read word by
      // word. In "upgrade Player Stack" the name begins at 8, the last blank is at 14 and the
      // track runs from 15 to 19. In "upgrade Stack" the last blank, at 7, lies before the name's
      // start at 8, so a part is missing.
      const size_t begin = line.find_first_not_of(" \t", tag.size());
      const size_t end = line.find_last_not_of(" \t");
      const size_t cut = end == std::string::npos ? end : line.find_last_of(" \t", end);
      if (begin == std::string::npos || cut == std::string::npos || cut < begin) return fail(usage);
      const std::string trackName = line.substr(cut + 1, end - cut);
      // Steps back over a run of blanks between name and track, so none end up in the name.
      const size_t nameEnd = line.find_last_not_of(" \t", cut);
      const std::string target = line.substr(begin, nameEnd + 1 - begin);
      InputUpgrade upgrade{target, TypeActionUpgrade::Speed};
      if (trackName == "Stack")
        upgrade.track = TypeActionUpgrade::Stack;
      else if (trackName != "Speed")
        return fail(usage + "; no track \"" + trackName + "\"");
      if (target.size() > kMaxTargetName)
        return fail("an upgrade target name longer than " + std::to_string(kMaxTargetName) +
                    " bytes");
      script.frames.back().upgrades.push_back(std::move(upgrade));
    } else {
      return fail("unknown line \"" + tag + "\"");
    }
  }
  // Also reached when the file holds nothing but blank lines and comments.
  if (!header) {
    error = path + ":1: not a greenfield input file (empty)";
    return std::nullopt;
  }
  return script;
}

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

// Writes and flushes the header and seed right away, so a path that cannot be written shows up
// before the first frame.
bool InputRecorder::Open(const std::string& path, uint64_t seed, std::string& error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write the input recording to " + path + ": " + std::strerror(errno);
    return false;
  }
  // Cleared so that Fail does not blame the write on an error left by some earlier call.
  errno = 0;
  std::fprintf(file_, "%s\nseed %llu\n", kHeader, static_cast<unsigned long long>(seed));
  if (std::fflush(file_) != 0 || std::ferror(file_)) {
    Fail();
    error = error_;
    return false;
  }
  return true;
}

// Keeps the first failure, the one that explains why the recording stopped; later ones leave the
// text alone.
void InputRecorder::Fail() {
  if (error_.empty())
    error_ = "cannot write the input recording to " + path_ + ": " +
             (errno != 0 ? std::strerror(errno) : "write failed");
}

// The "f" line goes first because Load gives events to the frame above them. Events are grouped by
// kind, so the order between, say, a press and a key within one frame is not kept.
void InputRecorder::WriteFrame(double dt, const std::vector<PointerEvent>& pointer,
                               const std::vector<std::pair<Key, bool>>& keys,
                               const std::vector<InputUpgrade>& upgrades) {
  if (!file_ || !error_.empty()) return;
  errno = 0;
  // %.17g keeps every bit of the step, so a replay advances time exactly.
  std::fprintf(file_, "f %llu %.17g\n", static_cast<unsigned long long>(++frame_), dt);
  for (const PointerEvent& e : pointer) {
    const char tag = e.type == PointerEvent::Type::Press  ? 'p'
                     : e.type == PointerEvent::Type::Move ? 'm'
                                                          : 'r';
    // Nine significant digits are enough to read back the same float.
    std::fprintf(file_, "%c %.9g %.9g\n", tag, static_cast<double>(e.position.x),
                 static_cast<double>(e.position.y));
  }
  for (const auto& [key, down] : keys) std::fprintf(file_, "k %s %d\n", KeyName(key), down ? 1 : 0);
  for (const InputUpgrade& u : upgrades)
    std::fprintf(file_, "upgrade %s %s\n", u.targetName.c_str(), TypeActionUpgradeName(u.track));
  // Flushed each frame, so a crash keeps what came before and a full disk
  // shows at the frame it fills up.
  if (std::fflush(file_) != 0 || std::ferror(file_)) Fail();
}

// fclose may still report a failed write, so its result counts. Clearing file_ keeps the
// destructor from closing twice and turns later WriteFrame calls into no-ops.
void InputRecorder::Close() {
  if (!file_) return;
  errno = 0;
  if (std::fclose(file_) != 0) Fail();
  file_ = nullptr;
}

}  // namespace gf
