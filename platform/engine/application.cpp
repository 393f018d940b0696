#include "platform/engine/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/engine/url.h"
#include "platform/engine/world.h"

extern char** environ;

namespace lr {

namespace {

Application* g_current = nullptr;

AppConfig withPaths(AppConfig config) {
  if (config.paths.empty()) config.paths = Paths::fromEnvironment();
  return config;
}

// The refused address goes into the log as-is except for control characters, which could
// otherwise forge or split log lines.
std::string printable(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

Application::Application(AppConfig config)
    : config_(withPaths(std::move(config))), settings_(config_.paths.config() / "settings.json") {
  if (g_current == nullptr) {
    g_current = this;
  } else {
    Log::error(
        "A second Application was created; the first stays current outside the second's worlds");
  }
  for (const std::string& error : config_.paths.ensureCreated()) Log::error(error);
  settings_.load();
}

Application::~Application() {
  if (settings_.hasUnsavedChanges()) settings_.save();
  reapChildren();
  if (g_current == this) g_current = nullptr;
}

Application* Application::current() {
  // Code running for a world (its frame, or a CurrentWorldScope) belongs to that world's
  // game, which may be a second one in the process (the level bot plays in a game of its own
  // beside an automation session).
  if (const World* world = World::currentOrNull(); world != nullptr && world->app() != nullptr)
    return world->app();
  return g_current;
}

bool Application::isOpenableURL(std::string_view url) { return isHttpUrl(url); }

bool Application::openURL(std::string_view url) {
  reapChildren();
  if (!isOpenableURL(url)) {
    Log::error("Refused to open address: " + printable(url));
    return false;
  }
  const std::string address(url);
  if (config_.headless) {
    openedURLs_.push_back(address);
    return true;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log::error("Could not start xdg-open: " + std::string(std::strerror(rc)));
    return false;
  }
  children_.push_back(pid);
  openedURLs_.push_back(address);
  return true;
}

void Application::reapChildren() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace lr
