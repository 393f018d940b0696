/*
 * Polls for F5 on update and does nothing while the world has no input or screen.
 */
#include "gameplay/FullScreenOption.h"

#include "platform/engine/screen.h"
#include "platform/input/input.h"

void FullScreenOption::update() {
  const lr::Input* input = lr::Input::of(world());
  if (!input || !input->getKeyDown(lr::Key::F5)) return;
  if (lr::Screen* screen = lr::Screen::of(world())) screen->toggleFullScreen();
}
