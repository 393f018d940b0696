#pragma once
// One logger for the whole game. The game's own texts are passed through unchanged: sinks
// add nothing to the message string itself (stderr and the file sink prefix a level tag).

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

enum class LogLevel { Info, Warning, Error };

std::string_view toString(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

// Sinks are called under the logger's lock, from whichever thread logs: a sink must not log.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
};

class Log {
 public:
  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  static void addSink(std::shared_ptr<LogSink> sink);
  // Adds the sink after writing into it every line kept since the first LogBacklog was made
  // (see there); nothing more is kept until every LogBacklog is gone. A null sink (the log file
  // could not be opened) instead sends the kept lines that stderr did not show to stderr, so they
  // are not lost.
  static void addSinkWithBacklog(std::shared_ptr<LogSink> sink);
  static void removeSink(const std::shared_ptr<LogSink>& sink);
  // The stderr sink is on by default; tests and the automation driver may turn it off.
  static void setStderrEnabled(bool enabled);
  static void setMinimumStderrLevel(LogLevel level);
};

// Appends lines to a file (the state folder's log); opened in append mode. Null, with an
// error line, when the file cannot be opened.
std::shared_ptr<LogSink> makeFileSink(const std::string& path);

// While one lives, every line is also kept in memory until Log::addSinkWithBacklog hands them
// to the log file: what start-up reports before that file exists (folders, settings, the
// window and the sound device) still reaches it. Start-up holds one from its first line on.
class LogBacklog {
 public:
  LogBacklog();
  ~LogBacklog();
  LogBacklog(const LogBacklog&) = delete;
  LogBacklog& operator=(const LogBacklog&) = delete;
};

// Keeps every line written while it is attached; tests assert on it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  // Whether any line holds `text` as a substring (of the given level, for the second form).
  bool contains(std::string_view text) const;
  bool contains(LogLevel level, std::string_view text) const;
  // How many lines equal `text` exactly.
  size_t count(std::string_view text) const;
  void clear();

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace lr
