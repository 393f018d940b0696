#pragma once
// The screen the game is shown on: whether it fills the display, and the switch between full
// screen and a window. Game code and the front end's own shortcut ask through the world's
// Screen; the front end plugs in the display that carries the requests out.
//
// Requests take effect at the end of the frame. Until then fullScreen() reports the state in
// force, so every listener of one key press computes the same target and one press makes one
// switch, however many of them act on it.

#include <optional>
#include <vector>

#include "platform/engine/world.h"

namespace lr {

struct ScreenMode {
  bool fullScreen = false;  // at the display's current resolution
  int width = 1280;         // of the window, when not full screen
  int height = 720;
  friend bool operator==(const ScreenMode&, const ScreenMode&) = default;
};

// What carries the requests out: the desktop window, or a record of them.
class Display {
 public:
  virtual ~Display() = default;
  virtual bool fullScreen() const = 0;
  virtual void apply(const ScreenMode& mode) = 0;
};

// No window: the requests are kept so that runs and tests can read them back.
class HeadlessDisplay final : public Display {
 public:
  bool fullScreen() const override { return fullScreen_; }
  void apply(const ScreenMode& mode) override;
  const std::vector<ScreenMode>& requests() const { return requests_; }

 private:
  bool fullScreen_ = false;
  std::vector<ScreenMode> requests_;
};

class Screen final : public System {
 public:
  // Joins the world's loop; its own headless display serves until setDisplay.
  explicit Screen(World& world);
  ~Screen() override;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The screen of `world`, or nullptr.
  static Screen* of(const World& world);

  // The front end's display, or nullptr for the headless one again. It must outlive its use.
  void setDisplay(Display* display);
  Display& display() const { return *display_; }
  HeadlessDisplay& headlessDisplay() { return headless_; }

  bool fullScreen() const { return display_->fullScreen(); }
  // Full screen at the display's resolution, or a `width` x `height` window.
  void setFullScreen(bool on, int width = 1280, int height = 720);
  // Not full screen: full screen; otherwise a 1280 x 720 window.
  void toggleFullScreen();
  const std::optional<ScreenMode>& pending() const { return pending_; }

  void endOfFrame() override;

 private:
  World* world_;
  HeadlessDisplay headless_;
  Display* display_ = &headless_;
  std::optional<ScreenMode> pending_;
};

}  // namespace lr
