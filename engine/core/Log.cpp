/*
 * Filters diagnostic lines by level and passes them to one process-wide sink, or to stderr when
 * none is set. ScopedLogCapture swaps both the sink and the level and puts them back on
 * destruction, so nested captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace gf {
namespace {

// A function-local static is built on first use, so other static initialisers can already log.
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

LogLevel& CurrentMinimum() {
  static LogLevel level = LogLevel::Info;
  return level;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug: ";
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
  }
  return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  if (level < CurrentMinimum()) return;
  if (auto& sink = CurrentSink()) {
    sink(level, text);
    return;
  }
  // The explicit length is needed because a string_view may lack a terminating null.
  std::fprintf(stderr, "greenfield: %s%.*s\n", Prefix(level), static_cast<int>(text.size()),
               text.data());
}

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetMinimumLevel(LogLevel level) {
  CurrentMinimum() = level;
}
LogLevel Log::MinimumLevel() {
  return CurrentMinimum();
}

ScopedLogCapture::ScopedLogCapture() : previousLevel_(Log::MinimumLevel()) {
  Log::SetMinimumLevel(LogLevel::Debug);
  previous_ = Log::SetSink([this](LogLevel, std::string_view line) {
    text_.append(line);
    text_.push_back('\n');
    ++lines_;
  });
}

ScopedLogCapture::~ScopedLogCapture() {
  Log::SetSink(std::move(previous_));
  Log::SetMinimumLevel(previousLevel_);
}

bool ScopedLogCapture::Contains(std::string_view needle) const {
  return text_.find(needle) != std::string::npos;
}

}  // namespace gf
