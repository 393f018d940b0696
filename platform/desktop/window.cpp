/*
 * Opens an SDL window with an OpenGL 3.3 core context and wraps its size, full-screen and swap
 * calls. open() requests the attributes, creates the window, then the context, then checks the
 * version the driver really gave. A failure at any step returns null with a message, and whatever
 * was already created is released.
 */
#include "platform/desktop/window.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "platform/desktop/gl.h"

namespace lr::desktop {

namespace {

// Creates a hidden throwaway window and context with default attributes, and destroys both before
// returning. The GL strings are copied into the result while the context still exists, since the
// driver owns them.
std::string describeContextFailure() {
  // Ask for any context at all, to name what the driver does offer.
  std::string found = "no OpenGL context at all";
  // Drops the 3.3 core request that has just failed; otherwise the probe would fail in the same
  // way.
  SDL_GL_ResetAttributes();
  SDL_Window* probe =
      SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe) {
    if (SDL_GLContext any = SDL_GL_CreateContext(probe)) {
      const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
      const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
      found =
          std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?");
      SDL_GL_DeleteContext(any);
    }
    SDL_DestroyWindow(probe);
  }
  return found;
}

}  // namespace

// A null driver name means SDL video is not initialised, which also counts as no display.
bool videoDriverHasDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// `error` must not be null: the failure paths write through it unchecked.
std::unique_ptr<Window> Window::open(const WindowRequest& request, std::string* error) {
  // SDL reads these attributes when the window and context are created, so they have to be set
  // first.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (request.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (request.hidden) flags |= SDL_WINDOW_HIDDEN;

  std::unique_ptr<Window> w(new Window);
  w->window_ = SDL_CreateWindow("Longroad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                request.width, request.height, flags);
  if (!w->window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    // Copied at once, because the SDL calls made by the probe below can replace the error text.
    const std::string reason = SDL_GetError();
    SDL_DestroyWindow(w->window_);
    // Cleared so that the destructor, which runs on return, does not destroy the window a second
    // time.
    w->window_ = nullptr;
    *error =
        "OpenGL 3.3 core is not available (" + reason + "); found: " + describeContextFailure();
    return nullptr;
  }
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  w->glVersion_ = version ? version : "";
  w->glRenderer_ = renderer ? renderer : "";
  // Compares versions as two digits: 3.2 becomes 32 and is refused, 4.6 becomes 46 and passes. If
  // the version queries are unsupported, both numbers stay 0 and the context is refused too.
  if (major * 10 + minor < 33) {
    *error = "OpenGL 3.3 core is needed; found OpenGL " + w->glVersion_ + " on " + w->glRenderer_;
    return nullptr;
  }
  return w;
}

Window::~Window() {
  // The context goes before the window it was created for.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

int Window::pixelWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::pixelHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

bool Window::fullscreen() const {
  // The desktop flag includes the bit of ordinary full screen, so either mode makes this true.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::setFullscreen(bool on, int width, int height) {
  if (on) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    // Full screen is left first, so that the size and position apply to the normal window.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

// The swap interval belongs to the current GL context, so this window's context must be current.
bool Window::setVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace lr::desktop
