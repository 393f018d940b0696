// The HUD's speed readout over the repository's gameplay scene: it reads the speed of the
// vehicle the level gives the player (a road vehicle, the plane, the boat), not of another
// one, and shows it in km/h.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "gameplay/AutoType.h"
#include "gameplay/CutsceneText.h"
#include "gameplay/SpeedReadout.h"
#include "platform/engine/transform.h"
#include "tests/gameplay/gameplay_scene_fixture.h"

namespace gameplay_test {
namespace {

struct Driven {
  int mode;
  int level;
};
void PrintTo(const Driven& c, std::ostream* os) {
  *os << "mode " << c.mode << " level " << c.level;
}

class SpeedReadoutScene : public GameplaySceneTest, public ::testing::WithParamInterface<Driven> {
 protected:
  const lr::Text& label() {
    const lr::GameObject* value = world_.find("Canvas")->find("Speed/Value");
    EXPECT_NE(value, nullptr);
    const lr::Text* text = value ? value->getComponent<lr::Text>() : nullptr;
    EXPECT_NE(text, nullptr);
    return *text;
  }

  // Carries `o` forward at `metresPerSecond` for `seconds`, frame by frame.
  void carry(lr::GameObject& o, float metresPerSecond, double seconds) {
    const double dt = 0.02;
    const lr::Vec3 step = o.transform().forward() * static_cast<float>(metresPerSecond * dt);
    for (int i = 0; i < static_cast<int>(seconds / dt); ++i) {
      o.transform().translate(step);
      world_.tick(dt);
    }
  }
};

TEST_P(SpeedReadoutScene, ShowsTheSpeedOfTheVehicleBeingDriven) {
  const Driven c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(c.mode, c.level));
  for (CutsceneText* cut : world_.findObjectsOfType<CutsceneText>())
    if (!cut->lastlevel) cut->Skip();
  advance(1, 0.02);
  world_.findObjectOfType<AutoType>()->OnOKClick();
  advance(1, 0.02);

  const SpeedReadout* readout = world_.findObjectOfType<SpeedReadout>();
  ASSERT_NE(readout, nullptr);
  EXPECT_LT(readout->kmh(), 2.0f) << "standing at the spawn";

  lr::GameObject* driven = playerObject(c.mode, expectedPlayer(c.mode, c.level));
  ASSERT_NE(driven, nullptr);

  // Another vehicle moving changes nothing: the readout is the driven one's.
  lr::GameObject* other = playerObject(
      c.mode, expectedPlayer(c.mode, c.level) == Player::First ? Player::Second : Player::First);
  if (other && other != driven) {
    carry(*other, 30, 1);
    EXPECT_LT(readout->kmh(), 2.0f) << "another vehicle's travel";
  }

  carry(*driven, 20, 1);  // 20 m/s is 72 km/h
  EXPECT_NEAR(readout->kmh(), 72.0f, 3.0f);
  const std::string shown = label().text();
  EXPECT_EQ(shown, SpeedReadout::format(readout->kmh()));
  EXPECT_NE(shown.find("km/h"), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Vehicles, SpeedReadoutScene,
                         ::testing::Values(Driven{0, 1}, Driven{0, 3}, Driven{0, 5}, Driven{3, 5},
                                           Driven{2, 5}),
                         [](const auto& info) {
                           return "mode" + std::to_string(info.param.mode) + "_level" +
                                  std::to_string(info.param.level);
                         });

// The figure a player reads: whole km/h, never negative.
TEST(SpeedReadoutFormat, WholeKilometresAnHour) {
  struct Case {
    float kmh;
    const char* shown;
  };
  for (const Case& c : {Case{0, "0 km/h"}, Case{71.6f, "72 km/h"}, Case{0.4f, "0 km/h"},
                        Case{-0.3f, "0 km/h"}, Case{245.5f, "246 km/h"}})
    EXPECT_EQ(SpeedReadout::format(c.kmh), c.shown) << c.kmh;
}

}  // namespace
}  // namespace gameplay_test
