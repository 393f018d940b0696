#pragma once
// Checks of a drawn 1280x720 frame against the interface model that produced it: an opaque
// image shows its colour where its rectangle lies, a label puts bright pixels inside its own.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/ui.h"
#include "tests/platform/desktop/gl_test_support.h"

namespace lr::desktop::test {

inline constexpr Vec2 kShotSize{1280, 720};

inline Rgb rgbOf(Color c) {
  return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
          static_cast<int>(c.b * 255 + 0.5f)};
}

inline Rgb pixelAt(const Image& img, float x, float y) {
  return img.at(static_cast<int>(x), static_cast<int>(kShotSize.y - 1 - y));
}

// The Image of `path` is drawn in its colour just inside two opposite corners (a label may
// sit in the middle).
inline void expectImageDrawn(const Image& img, const World& world, const std::string& path) {
  GameObject* element = world.find(path);
  ASSERT_TRUE(element) << path;
  const lr::Image* image = element->getComponent<lr::Image>();
  ASSERT_TRUE(image && image->color().a == 1) << "the check needs an opaque image: " << path;
  const ScreenRect r = screenRect(*element, kShotSize);
  const Rgb want = rgbOf(image->color());
  for (Vec2 p : {Vec2{r.x + 3, r.y + 3}, Vec2{r.x + r.width - 4, r.y + r.height - 4}}) {
    const Rgb got = pixelAt(img, p.x, p.y);
    EXPECT_NEAR(got.r, want.r, 3) << path << " at " << p.x << "," << p.y;
    EXPECT_NEAR(got.g, want.g, 3);
    EXPECT_NEAR(got.b, want.b, 3);
  }
}

// Light text is drawn inside the rectangle of `path`.
inline void expectLabelDrawn(const Image& img, const World& world, const std::string& path) {
  GameObject* labelled = world.find(path);
  ASSERT_TRUE(labelled) << path;
  const ScreenRect t = screenRect(*labelled, kShotSize);
  int bright = 0;
  for (float y = t.y; y < t.y + t.height; y += 2)
    for (float x = t.x; x < t.x + t.width; x += 2) {
      const Rgb p = pixelAt(img, x, y);
      if (p.r > 180 && p.g > 180 && p.b > 180) ++bright;
    }
  EXPECT_GT(bright, 20) << "the label of " << path << " is drawn inside its rectangle";
}

}  // namespace lr::desktop::test
