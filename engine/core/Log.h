#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace gf {

enum class LogLevel { Debug, Info, Warning, Error };

// The diagnostic log. Lines go to stderr by default (warnings and errors
// always; info unless quiet). Tests install a sink to capture them.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Replaces the sink; an empty sink restores stderr. Returns the previous one.
  static Sink SetSink(Sink sink);
  // Lines below this level are dropped before they reach the sink.
  static void SetMinimumLevel(LogLevel level);
  static LogLevel MinimumLevel();
};

// Captures log lines for the lifetime of the object (tests).
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  const std::string& text() const { return text_; }
  int lines() const { return lines_; }
  bool Contains(std::string_view needle) const;

 private:
  Log::Sink previous_;
  LogLevel previousLevel_;
  std::string text_;
  int lines_ = 0;
};

}  // namespace gf
