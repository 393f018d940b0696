/*
 * Passes each log line to stderr, if its level is high enough, and to every registered sink. While
 * a LogBacklog lives, write also keeps a copy in memory until addSinkWithBacklog takes the copies
 * over. The LogBacklog therefore has to exist first; the result of makeFileSink, null or not, can
 * then go to addSinkWithBacklog. LogCapture attaches a sink whose lines can be read back while
 * other threads log.
 */
#include "platform/engine/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lr {

namespace {

// Shared by every thread that logs; one lock keeps lines whole and in one order for all sinks.
// Bounds the memory a start-up that never opens its log file can take.
constexpr size_t kMaxBacklogLines = 10000;

// Remembers whether stderr already printed the line, so a hand-over to a null sink does not print
// it twice.
struct KeptLine {
  LogLine line;
  bool shownOnStderr;
};

struct LogState {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks;
  bool stderrEnabled = true;
  LogLevel minimumStderrLevel = LogLevel::Info;
  // A count, so that of several overlapping LogBacklog objects only the last to go clears the
  // backlog.
  int backlogHolders = 0;
  bool backlogHandedOver = false;  // to a sink: nothing more is kept until the holders are gone
  std::vector<KeptLine> backlog;
  size_t backlogDropped = 0;
};

LogState& state() {
  static LogState s;
  return s;
}

void writeTagged(std::FILE* out, const LogLine& line) {
  const std::string_view tag = toString(line.level);
  std::fprintf(out, "[%.*s] %.*s\n", static_cast<int>(tag.size()), tag.data(),
               static_cast<int>(line.text.size()), line.text.data());
}

// Owns the open file and closes it once, hence no copies. The handle must not be null;
// makeFileSink checks that first.
class FileSink final : public LogSink {
 public:
  explicit FileSink(std::FILE* file) : file_(file) {}
  ~FileSink() override { std::fclose(file_); }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void write(const LogLine& line) override {
    writeTagged(file_, line);
    // Flushed per line so the log survives a crash right after it.
    std::fflush(file_);
  }

 private:
  std::FILE* file_;
};

}  // namespace

std::string_view toString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  const LogLine line{level, std::string(text)};
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Relies on the enum running from Info up to Error. The threshold concerns stderr alone: sinks
  // and the backlog get lines of every level.
  const bool shown = s.stderrEnabled && level >= s.minimumStderrLevel;
  if (shown) writeTagged(stderr, line);
  for (const auto& sink : s.sinks) sink->write(line);
  if (s.backlogHolders > 0 && !s.backlogHandedOver) {
    if (s.backlog.size() < kMaxBacklogLines) {
      s.backlog.push_back(KeptLine{line, shown});
    } else {
      // The earliest lines win: of 10003 lines, the last 3 are only counted.
      ++s.backlogDropped;
    }
  }
}

void Log::addSinkWithBacklog(std::shared_ptr<LogSink> sink) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // The lock stays held through the replay, so no new line can slip in between the kept ones and
  // the live ones.
  std::vector<KeptLine> kept = std::move(s.backlog);
  s.backlog = {};
  // With no holder alive this stays false, so a LogBacklog made later can still collect lines.
  s.backlogHandedOver = s.backlogHolders > 0;
  if (s.backlogDropped > 0) {
    // Goes last because the dropped lines came after the kept ones. Marked as not shown, so the
    // null-sink path prints it too.
    kept.push_back(KeptLine{LogLine{LogLevel::Warning, std::to_string(s.backlogDropped) +
                                                           " start-up lines were not kept"},
                            false});
    s.backlogDropped = 0;
  }
  if (!sink) {
    // stderrEnabled and the minimum level are not consulted here, so lines they held back do
    // appear.
    for (const KeptLine& k : kept)
      if (!k.shownOnStderr) writeTagged(stderr, k.line);
    return;
  }
  for (const KeptLine& k : kept) sink->write(k.line);
  s.sinks.push_back(std::move(sink));
}

LogBacklog::LogBacklog() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  ++s.backlogHolders;
}

LogBacklog::~LogBacklog() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (--s.backlogHolders == 0) {
    s.backlogHandedOver = false;
    s.backlog = {};
    s.backlogDropped = 0;
  }
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
  if (!sink) return;
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks.push_back(std::move(sink));
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  std::erase(s.sinks, sink);
}

void Log::setStderrEnabled(bool enabled) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.stderrEnabled = enabled;
}

void Log::setMinimumStderrLevel(LogLevel level) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.minimumStderrLevel = level;
}

std::shared_ptr<LogSink> makeFileSink(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (file == nullptr) {
    // Saved at once, since building the message may change errno.
    const int err = errno;
    Log::error("Could not open log file " + path + ": " + std::strerror(err));
    return nullptr;
  }
  return std::make_shared<FileSink>(file);
}

// Has its own mutex because LogCapture reads the lines without the logger's lock. Logging takes
// the logger's lock first and then this one; readers take only this one, so the two cannot
// deadlock.
struct LogCapture::Sink final : LogSink {
  mutable std::mutex mutex;
  std::vector<LogLine> lines;

  void write(const LogLine& line) override {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  }
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { Log::addSink(sink_); }

LogCapture::~LogCapture() {
  // removeSink waits for the logger's lock, so after it no thread is still inside this sink's
  // write.
  const std::shared_ptr<LogSink> base = sink_;
  Log::removeSink(base);
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(sink_->mutex);
  return sink_->lines;
}

bool LogCapture::contains(std::string_view text) const {
  std::lock_guard lock(sink_->mutex);
  return std::any_of(sink_->lines.begin(), sink_->lines.end(), [&](const LogLine& line) {
    return line.text.find(text) != std::string::npos;
  });
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(sink_->mutex);
  return std::any_of(sink_->lines.begin(), sink_->lines.end(), [&](const LogLine& line) {
    return line.level == level && line.text.find(text) != std::string::npos;
  });
}

size_t LogCapture::count(std::string_view text) const {
  std::lock_guard lock(sink_->mutex);
  return static_cast<size_t>(std::count_if(sink_->lines.begin(), sink_->lines.end(),
                                           [&](const LogLine& line) { return line.text == text; }));
}

void LogCapture::clear() {
  std::lock_guard lock(sink_->mutex);
  sink_->lines.clear();
}

}  // namespace lr
