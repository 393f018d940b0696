/*
 * Checks the decoding of PNG bytes into RGBA pixels and the lookup of sprites by colour name or
 * file name. The decoding tests encode their images in memory, so they need no image files. The
 * sprite test follows one teal sprite from the shared cache into an Image, which takes its sprite
 * from a name or from an object set directly.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/ui.h"

namespace lr {
namespace {

// Takes w * h * 4 bytes, rows packed without padding, hence the stride of w * 4. The writer may
// hand over its output in several pieces, so the callback appends to the string rather than
// assigning.
std::string pngOf(int w, int h, const std::vector<uint8_t>& rgba) {
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

TEST(TextureDecode, ReadsPngPixelsTopRowFirst) {
  const std::vector<uint8_t> rgba = {255, 0, 0,   255, 0,   255, 0,   128,  // top row
                                     0,   0, 255, 255, 255, 255, 255, 0};
  auto tex = Texture::decode(pngOf(2, 2, rgba), "icon.png");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->height(), 2);
  EXPECT_EQ(tex->pixels(), rgba);
  EXPECT_EQ(tex->pixel(0, 0), Color::red());
  EXPECT_EQ(tex->pixel(0, 1), (Color{0, 0, 1, 1})) << "x across, y down";
  EXPECT_EQ(tex->pixel(1, 1), (Color{1, 1, 1, 0}));
  EXPECT_EQ(tex->pixel(5, 0), Color::clear()) << "outside reads clear";
  EXPECT_FALSE(tex->placeholder());

  auto sprite = Sprite::fromTexture(tex, 40);
  EXPECT_EQ(sprite->rect().width, 2);
  EXPECT_EQ(sprite->pivot(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(sprite->pixelsPerUnit(), 40);
}

TEST(TextureDecode, RefusesWhatIsNoImage) {
  // The third input is a real PNG cut after 30 bytes: the signature and size survive, the pixel
  // data does not.
  for (std::string bytes : {std::string(), std::string("not an image"),
                            pngOf(2, 2, std::vector<uint8_t>(16, 7)).substr(0, 30)}) {
    std::string error;
    EXPECT_EQ(Texture::decode(bytes, "bad.png", &error), nullptr);
    EXPECT_NE(error.find("bad.png"), std::string::npos);
  }
}

TEST(SpriteNames, ColoursMissingFilesAndRuntimeSprites) {
  // Both caches outlive a test, so an earlier lookup could otherwise swallow the one report of the
  // missing file expected below.
  Sprite::clearCache();
  Texture::clearCache();
  auto teal = Sprite::get("#008080");
  ASSERT_TRUE(teal);
  EXPECT_EQ(teal->texture()->pixels(), (std::vector<uint8_t>{0, 128, 128, 255}));
  // Two more hex digits give the alpha, 0x40 = 64; six digits mean opaque, as the 255 above shows.
  EXPECT_EQ(Sprite::get("#00808040")->texture()->pixels()[3], 64);
  EXPECT_EQ(Sprite::get("#008080"), teal) << "cached";

  {
    LogCapture log;
    auto missing = Sprite::get("ui/no-such-icon.png");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->placeholder());
    EXPECT_TRUE(log.contains(LogLevel::Error, "ui/no-such-icon.png"));
    auto bad = Sprite::get("#12");
    EXPECT_TRUE(bad->placeholder());
  }
  {
    LogCapture log;
    Sprite::get("ui/no-such-icon.png");
    EXPECT_TRUE(log.lines().empty()) << "a missing file is reported once";
  }

  World world;
  Image& icon = world.createObject("Icon").addComponent<Image>();
  EXPECT_EQ(icon.sprite(), nullptr);
  icon.SpriteName = "#008080";
  EXPECT_EQ(icon.sprite(), teal);
  auto downloaded = Sprite::fromTexture(Texture::solid(Color::red(), 4, 4));
  icon.setSprite(downloaded);
  EXPECT_EQ(icon.sprite(), downloaded);
  icon.setSprite(std::string("#008080"));
  EXPECT_EQ(icon.sprite(), teal);
}

}  // namespace
}  // namespace lr
