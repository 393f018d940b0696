#pragma once
// The SDL2 window and its OpenGL 3.3 core context. Internal to the desktop front end.

#include <memory>
#include <string>

struct SDL_Window;

namespace lr::desktop {

struct WindowRequest {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // desktop full screen: the display's current mode, no mode switch
  bool hidden = false;      // offscreen runs (screenshots, benchmarks, tests)
};

class Window {
 public:
  // Opens the window and the context; nullptr with `*error` set when either fails. A missing
  // display and a GL version below 3.3 each get their own message naming what was found.
  static std::unique_ptr<Window> open(const WindowRequest& request, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* handle() const { return window_; }
  void* glContext() const { return context_; }
  // Size of the GL drawable in pixels.
  int pixelWidth() const;
  int pixelHeight() const;
  bool fullscreen() const;
  // Full screen at the display's resolution, or back to a `width` x `height` window.
  void setFullscreen(bool on, int width = 1280, int height = 720);
  // Swap interval: 1 waits for the display, 0 does not. False when the driver refuses.
  bool setVsync(bool on);
  void swap();
  const std::string& glVersion() const { return glVersion_; }
  const std::string& glRenderer() const { return glRenderer_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string glVersion_, glRenderer_;
};

// Whether SDL's video driver shows windows to a person: false for the "offscreen" and "dummy"
// drivers, which SDL also falls back to on its own when no display server answers.
bool videoDriverHasDisplay();

}  // namespace lr::desktop
