// Images from outside: the header is checked against the size limit before decoding.

#include "platform/sdk/image_decode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Makes a PNG file in memory with four channels, all bytes 200, so a test can ask for any size
// without image files on disk.
std::string png(int w, int h) {
  // The cast comes first so that the whole product is computed in size_t, not int.
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 200);
  std::string out;
  // The writer passes its output to the callback, which appends it to `out` through the context
  // pointer. The last argument is the row stride, w * 4 bytes.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
      },
      &out, w, h, 4, pixels.data(), w * 4);
  return out;
}

TEST(DecodeImage, AcceptsPicturesUpToTheLimitAndRefusesLarger) {
  const lr::ImageLimits limits{64};
  auto fits = lr::decodeImage(png(64, 3), "fits", limits);
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->width(), 64);
  EXPECT_EQ(fits->height(), 3);
  std::string error;
  // 65x3 is just 195 pixels, far fewer than the accepted 64x64, so the limit applies to a side and
  // not to the area.
  EXPECT_FALSE(lr::decodeImage(png(65, 3), "wide", limits, &error));
  EXPECT_EQ(error, "wide: 65x3 pixels is outside 1..64 a side");
  EXPECT_FALSE(lr::decodeImage(png(3, 65), "tall", limits, &error));
  EXPECT_THAT(error, HasSubstr("3x65"));
}

TEST(DecodeImage, BytesThatAreNoImageAreAnErrorNotACrash) {
  const std::string valid = png(8, 8);
  // The 20-byte cut ends after the width in the PNG header, before the height; the half file has a
  // whole header but lacks the end of its data.
  for (const std::string& bytes : {std::string(), std::string("plain text"),
                                   valid.substr(0, valid.size() / 2), valid.substr(0, 20)}) {
    std::string error;
    EXPECT_FALSE(lr::decodeImage(bytes, "x", lr::ImageLimits::icon(), &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(DecodeSprite, CoversTheWholeImageAtTheGivenScale) {
  auto sprite = lr::decodeSprite(png(10, 20), "s", lr::ImageLimits::icon(), 40);
  ASSERT_TRUE(sprite);
  // At 40 pixels per unit the 10x20 picture spans 0.25 by 0.5 units, while the rect stays in
  // pixels.
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 40);
  EXPECT_FLOAT_EQ(sprite->rect().width, 10);
  EXPECT_FLOAT_EQ(sprite->rect().height, 20);
  // The pivot is a fraction of the size, so 0.5 on both axes is the centre.
  EXPECT_FLOAT_EQ(sprite->pivot().x, 0.5f);
  EXPECT_FLOAT_EQ(sprite->pivot().y, 0.5f);
}

}  // namespace
