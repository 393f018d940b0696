/*
 * Checks how log lines travel from Log::info(), warning() and error() to stderr and to the
 * attached sinks, among them LogCapture, which collects lines while it lives, and file sinks.
 * LogBacklog keeps early lines until addSinkWithBacklog() hands them to the log file or, without
 * one, to stderr. The sink list and stderr settings are shared by the whole process, so tests
 * remove the sinks they add and put the stderr settings back.
 */
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/file_io.h"
#include "tests/platform/engine/temp_dir.h"

namespace lr {
namespace {

TEST(Log, CaptureMatchesSubstringsButCountsExactLines) {
  LogCapture capture;
  Log::info("Level 3 started");
  Log::warning("Level 3");
  Log::error("Level 3");

  EXPECT_TRUE(capture.contains("3 sta"));
  EXPECT_TRUE(capture.contains(LogLevel::Info, "started"));
  EXPECT_FALSE(capture.contains(LogLevel::Error, "started"));
  EXPECT_FALSE(capture.contains("Level 4"));
  // count() compares whole texts: the warning and the error match, while "Level 3 started" does
  // not, though contains() would accept it.
  EXPECT_EQ(capture.count("Level 3"), 2u);
  EXPECT_EQ(capture.count("Level"), 0u);

  const auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, LogLevel::Info);
  EXPECT_EQ(lines[0].text, "Level 3 started");  // no tag or newline added to the text
  EXPECT_EQ(lines[2].level, LogLevel::Error);

  capture.clear();
  EXPECT_TRUE(capture.lines().empty());
}

TEST(Log, CaptureSeesOnlyLinesWhileAttached) {
  Log::info("before");
  // Held by pointer so that it can be destroyed in mid-test, with logging going on afterwards.
  auto capture = std::make_unique<LogCapture>();
  Log::info("during");
  EXPECT_FALSE(capture->contains("before"));
  EXPECT_TRUE(capture->contains("during"));
  capture.reset();
  Log::info("after the capture is gone");  // must not reach a destroyed sink
}

TEST(Log, StderrLinesCarryTheLevelTag) {
  testing::internal::CaptureStderr();
  Log::info("one");
  Log::warning("two");
  Log::error("three");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[info] one\n[warning] two\n[error] three\n");
}

TEST(Log, StderrCanBeTurnedOffOrFilteredWhileCapturesStillSeeEverything) {
  LogCapture capture;
  testing::internal::CaptureStderr();
  // The level threshold drops the info line and the switch below silences even an error. Both act
  // on stderr alone, so the capture still gets all three lines.
  Log::setMinimumStderrLevel(LogLevel::Warning);
  Log::info("quiet info");
  Log::warning("loud warning");
  Log::setStderrEnabled(false);
  Log::error("silenced error");
  Log::setStderrEnabled(true);
  Log::setMinimumStderrLevel(LogLevel::Info);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warning] loud warning\n");
  EXPECT_EQ(capture.lines().size(), 3u);
}

TEST(Log, FileSinkAppendsTaggedLines) {
  test::TempDir dir;
  const auto file = dir / "game.log";
  // Text from an earlier run shows that opening the sink appends and does not truncate.
  ASSERT_TRUE(writeFileAtomic(file, "[info] earlier run\n"));
  auto sink = makeFileSink(file.string());
  Log::addSink(sink);
  Log::warning("Ad failed to load");
  Log::removeSink(sink);
  Log::info("not in the file");
  // The sink is still held here, so its line must reach the file without waiting for the sink to
  // be destroyed.
  EXPECT_EQ(readFile(file, lr::kMaxAssetFileBytes),
            "[info] earlier run\n[warning] Ad failed to load\n");
}

TEST(Log, FileSinkThatCannotOpenReportsThePathAndSwallowsLines) {
  test::TempDir dir;
  const auto file = dir / "missing-folder" / "game.log";
  // Attached before makeFileSink(), which reports the failure while it runs.
  LogCapture capture;
  auto sink = makeFileSink(file.string());
  EXPECT_EQ(sink, nullptr);
  EXPECT_TRUE(capture.contains(LogLevel::Error, file.string()));
  // A null sink is accepted by both addSink() and removeSink(), so a caller can pass on a failed
  // makeFileSink() unchecked.
  Log::addSink(sink);
  Log::info("goes nowhere");
  Log::removeSink(sink);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(LogBacklog, LinesFromBeforeTheFileReachItFirstAndInOrder) {
  test::TempDir dir;
  const auto file = dir / "game.log";
  Log::setStderrEnabled(false);
  Log::info("before any backlog: not kept");
  std::shared_ptr<LogSink> sink;
  {
    LogBacklog backlog;
    Log::error("Could not create folder x");
    Log::warning("Settings file reset");
    sink = makeFileSink(file.string());
    // Writes the kept lines to the sink first, then leaves it attached for new ones. It stays
    // attached after the backlog's scope ends, until removeSink().
    Log::addSinkWithBacklog(sink);
    Log::info("after the file opened");
  }
  Log::removeSink(sink);
  Log::setStderrEnabled(true);
  EXPECT_EQ(readFile(file, kMaxAssetFileBytes),
            "[error] Could not create folder x\n[warning] Settings file reset\n"
            "[info] after the file opened\n");

  // Handed over once per start-up: while a holder lives, later lines are not kept again
  // (a long session would otherwise pile them up), and a new start-up keeps its own.
  const auto second = dir / "second.log";
  const auto third = dir / "third.log";
  Log::setStderrEnabled(false);
  {
    LogBacklog backlog;
    Log::info("kept for the second file");
    auto secondSink = makeFileSink(second.string());
    Log::addSinkWithBacklog(secondSink);
    Log::removeSink(secondSink);
    Log::info("already handed over: not kept");
    // The backlog is still alive, but its lines went to the second sink and it stopped keeping new
    // ones, so this file stays empty.
    auto thirdSink = makeFileSink(third.string());
    Log::addSinkWithBacklog(thirdSink);
    Log::removeSink(thirdSink);
  }
  Log::setStderrEnabled(true);
  EXPECT_EQ(readFile(second, kMaxAssetFileBytes), "[info] kept for the second file\n");
  EXPECT_EQ(readFile(third, kMaxAssetFileBytes), "");
}

TEST(LogBacklog, WithoutALogFileTheLinesStderrMissedGoThere) {
  LogBacklog backlog;
  testing::internal::CaptureStderr();
  Log::info("shown at once");
  Log::setStderrEnabled(false);
  Log::error("Could not create folder /x/state");
  Log::setStderrEnabled(true);
  // Null means there is no log file. The error, logged while stderr was off, is printed now; the
  // info line was already shown and isn't repeated.
  Log::addSinkWithBacklog(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[info] shown at once\n[error] Could not create folder /x/state\n");
}

TEST(Log, LinesFromManyThreadsArriveWhole) {
  LogCapture capture;
  // Keeps the 4000 worker lines out of the test output.
  Log::setStderrEnabled(false);
  constexpr int kThreads = 8;
  constexpr int kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Log::info("worker " + std::to_string(t) + " says hello");
    });
  }
  for (auto& th : threads) th.join();
  Log::setStderrEnabled(true);
  EXPECT_EQ(capture.lines().size(), size_t{kThreads * kLines});
  for (int t = 0; t < kThreads; ++t) {
    // Exact matching catches mixed-up lines: two texts run together or cut would lower a worker's
    // count even if the total were still 4000.
    EXPECT_EQ(capture.count("worker " + std::to_string(t) + " says hello"), size_t{kLines});
  }
}

}  // namespace
}  // namespace lr
