/*
 * Keeps a process-wide list of Screens so that a world can find its own, and holds back one
 * requested mode until endOfFrame hands it to the current display.
 */
#include "platform/engine/screen.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace lr {

namespace {
std::vector<Screen*>& liveScreens() {
  static std::vector<Screen*> screens;
  return screens;
}
}  // namespace

void HeadlessDisplay::apply(const ScreenMode& mode) {
  requests_.push_back(mode);
  fullScreen_ = mode.fullScreen;
}

Screen::Screen(World& world) : world_(&world) {
  // Checked before this Screen joins the list, or it would find itself.
  if (of(world)) Log::error("A second Screen for one world is not the one the game uses");
  liveScreens().push_back(this);
  world.addSystem(this);
}

Screen::~Screen() {
  world_->removeSystem(this);
  std::erase(liveScreens(), this);
}

Screen* Screen::of(const World& world) {
  for (Screen* s : liveScreens())
    if (s->world_ == &world) return s;
  return nullptr;
}

void Screen::setDisplay(Display* display) { display_ = display ? display : &headless_; }

void Screen::setFullScreen(bool on, int width, int height) {
  // A later request in the same frame replaces this one.
  pending_ = ScreenMode{on, std::max(1, width), std::max(1, height)};
}

void Screen::toggleFullScreen() { setFullScreen(!fullScreen(), 1280, 720); }

void Screen::endOfFrame() {
  if (!pending_) return;
  const ScreenMode mode = *pending_;
  // Cleared before apply, so a request made during apply survives to the next frame.
  pending_.reset();
  display_->apply(mode);
}

}  // namespace lr
