/*
 * Redirects a frame's 3D drawing into a smaller framebuffer and then copies it, stretched, to the
 * window. begin chooses the target and finish does the copy, with active_ telling finish whether
 * begin went offscreen. The renderbuffers are kept between frames and get new storage only when
 * the wanted size changes.
 */
#include "platform/desktop/scaled_view.h"

#include <algorithm>
#include <cmath>

namespace lr::desktop {

ScaledView::~ScaledView() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
}

ScaledView::Size ScaledView::begin(int width, int height, float scale) {
  // Reset first, so that any early return leaves the window bound and makes finish do nothing.
  active_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!std::isfinite(scale) || scale >= 0.999f || width <= 0 || height <= 0) return {width, height};
  scale = std::max(scale, kMinScale);
  // 1280 x 720 at 0.75 gives 960 x 540. Neither side may reach 0, which the size uses to mean that
  // no target was made.
  const Size want{std::max(1, static_cast<int>(std::lround(width * scale))),
                  std::max(1, static_cast<int>(std::lround(height * scale)))};
  if (want.width != size_.width || want.height != size_.height) {
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenRenderbuffers(1, &colour_);
      glGenRenderbuffers(1, &depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, want.width, want.height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, want.width, want.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // After a failure the stored size is 0 x 0, which no wanted size equals, so the next scaled
    // begin tries again.
    size_ = complete ? want : Size{};
    if (!complete) return {width, height};  // drawn at full size rather than not at all
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  active_ = true;
  return size_;
}

void ScaledView::finish(int width, int height) {
  if (!active_) return;
  active_ = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A blit obeys the scissor test, so a rectangle left over from earlier drawing would cut the
  // picture.
  glDisable(GL_SCISSOR_TEST);
  // Only colour is copied: the window's depth buffer does not hold the scene's depths afterwards.
  glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

}  // namespace lr::desktop
