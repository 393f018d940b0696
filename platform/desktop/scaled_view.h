#pragma once
// The 3D view drawn at a share of the window's resolution and stretched over it (bilinear),
// with the interface drawn afterwards at full resolution: the software rasteriser's cost is per
// shaded pixel, and a 0.75 scale shades little more than half of them. The setting's key is
// "RenderScale" (0.5 to 1; 1, the default, draws straight into the window).

#include "platform/desktop/gl.h"

namespace lr::desktop {

class ScaledView {
 public:
  static constexpr const char* kSettingKey = "RenderScale";
  static constexpr float kMinScale = 0.5f;

  ScaledView() = default;
  ~ScaledView();  // needs the GL context still current
  ScaledView(const ScaledView&) = delete;
  ScaledView& operator=(const ScaledView&) = delete;

  struct Size {
    int width = 0, height = 0;
  };
  // Binds where the view is to be drawn for a window of `width` x `height` at `scale`
  // (clamped to kMinScale..1; not a number counts as 1) and returns that target's size: the
  // window itself at scale 1 or when no offscreen target can be made.
  Size begin(int width, int height, float scale);
  // Stretches what was drawn over the window (framebuffer 0) and leaves the window bound.
  void finish(int width, int height);

 private:
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  Size size_;            // of the offscreen target, when made
  bool active_ = false;  // this frame draws offscreen
};

}  // namespace lr::desktop
