/*
 * Gives each test a hidden 320x180 window and a SceneRenderer. A test passes its World to draw,
 * which renders it at the window's pixel size and returns the framebuffer, and rgbAt then picks
 * single colours from that. SetUp goes from SDL to the window to the renderer, because GL calls
 * need a context, and TearDown goes back in reverse.
 */
#pragma once
// A fixture that renders the world through the scene renderer into SDL's offscreen driver and
// reads the pixels back.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/desktop/scene_renderer.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/window.h"
#include "platform/engine/world.h"
#include "tests/platform/desktop/gl_test_support.h"

namespace lr::desktop {

struct Rgb {
  int r, g, b;
};
inline Rgb rgbAt(const Pixels& p, int x, int y) {
  // Red is in the highest byte and the lowest is dropped: 0xFF804020 gives 255, 128, 64.
  const uint32_t v = p.at(x, y);
  return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 255),
          static_cast<int>((v >> 8) & 255)};
}

class OffscreenGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string error;
    WindowRequest request;
    request.width = 320;
    request.height = 180;
    request.hidden = true;
    window_ = Window::open(request, &error);
    ASSERT_TRUE(window_) << error;
    renderer_ = std::make_unique<SceneRenderer>();
    ASSERT_TRUE(renderer_->init(&error)) << error;
    test::keepLibrariesMapped();
  }
  void TearDown() override {
    renderer_.reset();  // GL objects go while the context lives
    window_.reset();
    SDL_Quit();
  }
  Pixels draw(World& world) {
    renderer_->render(world, window_->pixelWidth(), window_->pixelHeight());
    return readFramebuffer(window_->pixelWidth(), window_->pixelHeight());
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<SceneRenderer> renderer_;
};

}  // namespace lr::desktop
