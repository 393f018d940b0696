#pragma once
// The desktop front end: a window with the 3D view and the interface, sound, keyboard, mouse
// and game controllers around a running game. The executable opens it first and makes the game
// only once it exists, so a machine without a display gets the headless game instead.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace lr {
class Application;
class AudioBackend;
class Input;
class World;
}  // namespace lr

namespace lr::desktop {

struct DesktopOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // Run `seconds` of game time, write the last frame to this PNG and end.
  std::optional<std::filesystem::path> screenshot;
  double seconds = 5;
  // A played run ends after `seconds` of game time too (otherwise it runs until quit).
  bool timed = false;
  // Render this many frames as fast as possible and print the frame rate.
  std::optional<int64_t> benchFrames;
  // Screenshot and benchmark runs step game time by this much per frame (virtual time, as the
  // headless game does), so their pictures do not depend on the machine's speed.
  double dt = 1.0 / 60.0;
  // Time every drawing pass of each frame (see PassTimer: it slows the frames it measures).
  bool timePasses = false;
};

// The average wall time per frame of one pass, and in how many frames it ran; its average
// vertices, triangles and pixels shaded per frame (-1 where the GL does not count them).
struct PassTime {
  std::string pass;
  double milliseconds = 0;
  long frames = 0;
  double vertices = -1, triangles = -1, fragments = -1;
};

// What the front end runs. `tick` advances the game by one frame of the given seconds.
struct DesktopGame {
  World& world;
  Application& app;
  Input& input;
  std::function<bool()> start;  // loads the first scene; false: nothing to run
  std::function<void(double)> tick;
  // Told the drawable size in pixels whenever it changes (and once at the start), so that
  // layout and pointer positions of the game agree with the window. May be empty.
  std::function<void(Vec2)> screenResized;
};

class Desktop {
 public:
  // Starts SDL, opens the window and its OpenGL 3.3 core context. nullptr with `*why` when
  // there is no display a person can see (a screenshot or a benchmark run renders offscreen
  // instead) or no suitable OpenGL.
  static std::unique_ptr<Desktop> open(const DesktopOptions& options, std::string* why);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The sound output for the game's audio system; silent when there is no device. It lives
  // as long as the Desktop: make the game after the Desktop so it goes first.
  AudioBackend& audio();

  // Runs the game until it quits or the window closes (or the screenshot / benchmark is done).
  // The process's exit code: 0 done, 1 failed.
  int run(DesktopGame& game, std::ostream& out);
  // With DesktopOptions::timePasses: every pass timed so far, in the order of a frame.
  std::vector<PassTime> passTimes() const;

 private:
  struct Impl;
  explicit Desktop(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// open() then run(); kDesktopUnavailable (with the reason in `*why`) when open() fails.
constexpr int kDesktopUnavailable = -1;
int runDesktop(DesktopGame& game, const DesktopOptions& options, std::ostream& out,
               std::string* why);

}  // namespace lr::desktop
