// The game-over reason icons in assets/ui, read the way the failed dialog's logo reads them:
// each decodes (no placeholder), is drawn inside a transparent square and solid at its centre.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/ui/texture.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

class StoryIcons : public GameplayTest, public ::testing::WithParamInterface<std::string> {
 protected:
  StoryIcons() { lr::Texture::clearCache(); }
  ~StoryIcons() override { lr::Texture::clearCache(); }
};

TEST_P(StoryIcons, DecodesAsAnIconOnATransparentSquare) {
  const std::shared_ptr<const lr::Sprite> icon = lr::Sprite::get(GetParam());
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->placeholder());
  EXPECT_FALSE(log_.contains(lr::LogLevel::Error, ""));
  const lr::Texture& t = *icon->texture();
  ASSERT_EQ(t.width(), 128);
  ASSERT_EQ(t.height(), 128);
  for (const auto& [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}})
    EXPECT_FLOAT_EQ(t.pixel(x, y).a, 0) << x << "," << y;
  EXPECT_FLOAT_EQ(t.pixel(64, 64).a, 1);
}

INSTANTIATE_TEST_SUITE_P(GameOverReasons, StoryIcons,
                         ::testing::Values("ui/gameover_mission.png", "ui/gameover_water.png"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.find("water") != std::string::npos ? "Water"
                                                                                : "Mission";
                         });

}  // namespace
}  // namespace gameplay_test
