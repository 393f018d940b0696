/*
 * Drives Application through its public calls: default values and setters, which instance
 * current() reports, the folders and settings file it keeps, and the filter and hand-over of web
 * addresses. Each test roots its config in its own temporary folder, so tests share nothing on
 * disk. An application registers itself for the whole process while it lives, so the tests nest
 * instances in scopes and look at current() again as each scope closes.
 */
#include "platform/engine/application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "tests/platform/engine/temp_dir.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

// Headless is the default because openURL on an application with a display starts a program; the
// two tests that turn it off replace PATH first.
AppConfig configIn(const test::TempDir& dir, bool headless = true) {
  AppConfig c;
  c.headless = headless;
  c.paths = Paths::underRoot(dir.path());
  return c;
}

TEST(Application, DefaultsAndSettersHold) {
  test::TempDir dir;
  Application app(configIn(dir));
  EXPECT_EQ(app.identifier(), "com.longroad.game");
  EXPECT_EQ(app.version(), "1.0.0");
  EXPECT_EQ(app.platformName(), "Linux");
  EXPECT_TRUE(app.hasBackKey());
  EXPECT_EQ(app.targetFrameRate(), -1);
  app.setTargetFrameRate(60);
  EXPECT_EQ(app.targetFrameRate(), 60);
  EXPECT_FALSE(app.screenSleepNever());
  app.setScreenSleepNever(true);
  EXPECT_TRUE(app.screenSleepNever());
  EXPECT_FALSE(app.quitRequested());
  // quit() does not end the process; it raises a flag that the next line reads.
  app.quit();
  EXPECT_TRUE(app.quitRequested());
  EXPECT_EQ(app.persistentDataPath(), dir / "data");
}

TEST(Application, CurrentIsTheLiveApplication) {
  EXPECT_EQ(Application::current(), nullptr);
  test::TempDir dir;
  {
    Application app(configIn(dir));
    EXPECT_EQ(Application::current(), &app);
    {
      LogCapture capture;
      // The capture has to exist before this constructor runs, because the error is logged during
      // construction.
      Application second(configIn(dir));
      EXPECT_EQ(Application::current(), &app);
      EXPECT_TRUE(capture.contains(LogLevel::Error, "second Application"));
    }
    // The second instance's destructor must leave the registration alone; clearing it
    // unconditionally would give nullptr here.
    EXPECT_EQ(Application::current(), &app);
  }
  EXPECT_EQ(Application::current(), nullptr);
}

// A second game in the process (the level bot's, beside an automation session) has its own
// world: code running for that world finds its application, code outside it the first one.
TEST(Application, CodeRunningForAWorldFindsThatWorldsApplication) {
  test::TempDir dir, otherDir;
  Application app(configIn(dir));
  World first(&app);
  {
    Application second(configIn(otherDir));
    World secondWorld(&second);
    {
      const CurrentWorldScope in(secondWorld);
      EXPECT_EQ(Application::current(), &second);
      EXPECT_EQ(Application::current()->persistentDataPath(), otherDir / "data");
    }
    {
      const CurrentWorldScope in(first);
      EXPECT_EQ(Application::current(), &app);
    }
  }
  // A world made without an application leaves the live one in place.
  World bare;
  // The second application and its world are gone by now, so the fallback has one live application
  // to find.
  const CurrentWorldScope in(bare);
  EXPECT_EQ(Application::current(), &app);
}

// Runs two applications in turn on the same root: the second has only the file on disk from which
// to learn the value.
TEST(Application, CreatesFoldersAndLoadsAndSavesSettings) {
  test::TempDir dir;
  const auto settingsFile = dir / "config" / "settings.json";
  {
    Application app(configIn(dir));
    for (const char* sub : {"data", "config", "state", "cache"}) {
      EXPECT_TRUE(fs::is_directory(dir / sub)) << sub;
    }
    EXPECT_EQ(app.settings().file(), settingsFile);
    app.settings().setInt("IsFirsttime", 1);
  }  // unsaved changes are written when the application ends
  EXPECT_TRUE(fs::exists(settingsFile));
  Application again(configIn(dir));
  EXPECT_EQ(again.settings().getInt("IsFirsttime"), 1);
}

// Each address gets its own log capture: an accepted one must leave no line, a refused one exactly
// one error. The scheme is matched whatever its case, and a host must follow the two slashes.
TEST(Application, OpenURLAcceptsOnlyWebAddresses) {
  const std::string accepted[] = {
      "http://example.org", "https://example.org/path?q=1&r=2#frag", "HTTPS://EXAMPLE.ORG",
      "Http://example.org/$(touch%20x);`id`",  // no shell ever sees it
  };
  const std::string refused[] = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.org/file",
      "market://details?id=com.longroad.game",
      " -x",
      "-x https://example.org",
      " https://example.org",
      "https://example.org/a b",
      "https://example.org/\tx",
      "https://example.org/\nx",
      "https://",
      "https:///etc/passwd",
      "http:/example.org",
      "example.org",
  };
  test::TempDir dir;
  Application app(configIn(dir));
  for (const auto& url : accepted) {
    SCOPED_TRACE(url);
    LogCapture capture;
    EXPECT_TRUE(app.openURL(url));
    EXPECT_EQ(app.openedURLs().back(), url);
    EXPECT_TRUE(capture.lines().empty());
  }
  for (const auto& url : refused) {
    SCOPED_TRACE(url);
    LogCapture capture;
    EXPECT_FALSE(app.openURL(url));
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
    // Control characters are escaped in the log, so the plain concatenation matches only addresses
    // without them.
    if (url.find('\t') == std::string::npos && url.find('\n') == std::string::npos) {
      EXPECT_EQ(capture.lines()[0].text, "Refused to open address: " + url);
    }
  }
  // Four accepted addresses give a count of 4, so none of the refused ones was recorded.
  EXPECT_EQ(app.openedURLs().size(), std::size(accepted));
}

// A raw newline would start a second line that reads like a genuine info entry. It must come out
// as the four characters \x0a, which keeps the refusal on one line.
TEST(Application, RefusedAddressCannotForgeLogLines) {
  test::TempDir dir;
  Application app(configIn(dir));
  LogCapture capture;
  EXPECT_FALSE(app.openURL("https://x/\n[info] Level complete"));
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].text,
            "Refused to open address: https://x/\\x0a[info] Level complete");
}

// With a display, the address goes to xdg-open as one argument. A stand-in xdg-open on PATH
// records what it received.
TEST(Application, OpenURLStartsXdgOpenWithTheAddressAsItsOnlyArgument) {
  test::TempDir dir;
  const auto bin = dir / "bin";
  fs::create_directory(bin);
  const auto record = dir / "received";
  // The script writes the argument count and the first argument to a .tmp file and then renames
  // it, so the poll below finds the record either absent or complete.
  ASSERT_TRUE(writeFileAtomic(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" +
                                                    record.string() + ".tmp' && mv '" +
                                                    record.string() + ".tmp' '" + record.string() +
                                                    "'\n"));
  ::chmod((bin / "xdg-open").c_str(), 0700);
  test::ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");

  Application app(configIn(dir, /*headless=*/false));
  const std::string url = "https://example.org/a?b=$(touch%20pwned)&c=`id`;d";
  ASSERT_TRUE(app.openURL(url));
  // The record may appear after openURL has returned, so poll for it: 500 rounds of 10 ms, about 5
  // seconds.
  for (int i = 0; i < 500 && !fs::exists(record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(readFile(record, lr::kMaxAssetFileBytes), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST(Application, MissingXdgOpenIsReported) {
  test::TempDir dir;
  // This folder is never created, so the search along PATH finds nothing to start.
  test::ScopedEnv path("PATH", (dir / "empty").string());
  Application app(configIn(dir, /*headless=*/false));
  LogCapture capture;
  EXPECT_FALSE(app.openURL("https://example.org"));
  EXPECT_TRUE(capture.contains(LogLevel::Error, "Could not start xdg-open"));
}

}  // namespace
}  // namespace lr
