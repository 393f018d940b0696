#pragma once
// The running game as the platform sees it: identity, pacing, quitting, opening web addresses,
// its folders and its settings store. One per process, owned by the executable or the test.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/paths.h"
#include "platform/engine/settings.h"

namespace lr {

struct AppConfig {
  std::string identifier = "com.longroad.game";
  std::string version = "1.0.0";
  bool headless = true;
  bool hasBackKey = true;
  Paths paths;  // empty: Paths::fromEnvironment()
};

class Application {
 public:
  // Creates the folders and loads the settings store.
  explicit Application(AppConfig config = {});
  // Saves unsaved settings.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The application of the current world (World::currentOrNull) when it has one; otherwise
  // the live Application, or nullptr. A second one made while the first lives is refused as
  // current outside its own worlds (logged) and leaves the first in place.
  static Application* current();

  const std::string& identifier() const { return config_.identifier; }
  const std::string& version() const { return config_.version; }
  std::string_view platformName() const { return "Linux"; }
  bool headless() const { return config_.headless; }
  bool hasBackKey() const { return config_.hasBackKey; }

  // Frames per second the loop aims for; -1 (or any value <= 0) runs unpaced.
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool screenSleepNever() const { return screenSleepNever_; }
  void setScreenSleepNever(bool never) { screenSleepNever_ = never; }

  // Asks the frame loop to stop after the current frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Opens an http:// or https:// address in the user's browser (xdg-open, started without a
  // shell); anything else is refused with an error line. Headless, the address is only
  // recorded. True when the address was accepted and handed on.
  bool openURL(std::string_view url);
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  // Whether `url` is an address openURL accepts.
  static bool isOpenableURL(std::string_view url);

  const Paths& paths() const { return config_.paths; }
  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }
  const std::filesystem::path& persistentDataPath() const { return config_.paths.data(); }

 private:
  void reapChildren();

  AppConfig config_;
  Settings settings_;
  int targetFrameRate_ = -1;
  bool screenSleepNever_ = false;
  bool quitRequested_ = false;
  std::vector<std::string> openedURLs_;
  std::vector<pid_t> children_;  // started openers not yet reaped
};

}  // namespace lr
