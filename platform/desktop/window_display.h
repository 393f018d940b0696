#pragma once
// The window as the world's Screen sees it: full-screen requests of the game and of the F5
// shortcut reach the window through this.

#include "platform/desktop/window.h"
#include "platform/engine/screen.h"

namespace lr::desktop {

class WindowDisplay final : public Display {
 public:
  explicit WindowDisplay(Window& window) : window_(window) {}
  bool fullScreen() const override { return window_.fullscreen(); }
  void apply(const ScreenMode& mode) override {
    window_.setFullscreen(mode.fullScreen, mode.width, mode.height);
  }

 private:
  Window& window_;
};

// Plugs a display into the world's Screen for as long as it lives.
class ScopedDisplay {
 public:
  ScopedDisplay(World& world, Display& display) : screen_(Screen::of(world)) {
    if (screen_) screen_->setDisplay(&display);
  }
  ~ScopedDisplay() {
    if (screen_) screen_->setDisplay(nullptr);
  }
  ScopedDisplay(const ScopedDisplay&) = delete;
  ScopedDisplay& operator=(const ScopedDisplay&) = delete;

 private:
  Screen* screen_;
};

}  // namespace lr::desktop
