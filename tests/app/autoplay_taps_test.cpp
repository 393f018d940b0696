// The bot shoots by tapping the screen where it sees an enemy, through the pointer router as a
// finger would; the game's tap-to-shoot turns that tap into a ray from the main camera. An
// enemy it cannot see (behind a wall, behind the camera, off the screen) gets no tap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay/level_bot.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace lr::test {
namespace {

const Vec2 kScreen{1280, 720};

// What a tap-to-shoot sees: on the frame a pointer goes down, the ray from the main camera
// through it, and the name of the first thing that ray hits.
class TapRecorder : public Component {
  LR_COMPONENT(TapRecorder)
  static void describe(TypeBuilder<TapRecorder>&) {}
  void update() override {
    const Input& in = Input::current();
    if (!in.pointerDown()) return;
    const Camera* cam = Camera::main(world());
    const Ray ray = cam->screenPointToRay(in.pointerPosition(), kScreen);
    const auto hit = PhysicsSystem::of(world())->raycast(ray.origin, ray.direction, 1000);
    hits.push_back(hit ? hit->collider->gameObject().name() : "nothing");
  }
  std::vector<std::string> hits;
};

class AutoplayTapsTest : public ::testing::Test {
 protected:
  AutoplayTapsTest() {
    GameObject& cam = world_.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    recorder_ = &world_.createObject("Recorder").addComponent<TapRecorder>();
  }
  GameObject& box(const std::string& name, Vec3 at, Vec3 size, const char* tag = nullptr) {
    GameObject& o = world_.createObject(name);
    if (tag) o.setTag(tag);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().size = size;
    return o;
  }
  // Frames of the bot playing; the taps the game saw.
  std::vector<std::string> play(double seconds) {
    autoplay::LevelBot bot(world_, input_, [] { return kScreen; });
    for (double t = 0; t < seconds; t += 0.02) {
      {
        const CurrentWorldScope in(world_);
        bot.act();
      }
      world_.tick(0.02);
    }
    return recorder_->hits;
  }

  World world_;
  PhysicsSystem physics_{world_};
  Input input_{world_};
  TapRecorder* recorder_ = nullptr;
};

TEST_F(AutoplayTapsTest, TapsAnEnemyInSightAndOnlyThat) {
  struct Case {
    const char* name;
    Vec3 enemy;
    bool wall;
    bool tapped;
  };
  // The camera sits at the origin looking along +z.
  const Case cases[] = {
      {"ahead, in the open", {3, 0, 30}, false, true},
      {"ahead, behind a wall", {0, 0, 30}, true, false},
      {"behind the camera", {0, 0, -30}, false, false},
      {"far off to the side, off the screen", {200, 0, 10}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_->hits.clear();
    for (const char* name : {"Enemy", "Wall"})
      if (GameObject* o = world_.find(name)) world_.destroy(*o);
    box("Enemy", c.enemy, {2, 2, 4}, "Enemy");
    if (c.wall) box("Wall", {0, 0, 15}, {20, 10, 1});
    world_.tick(0.02);
    const std::vector<std::string> hits = play(1.0);
    if (c.tapped) {
      ASSERT_FALSE(hits.empty());
      // One tap every 0.3 s, each on the enemy.
      EXPECT_GE(hits.size(), 3u);
      EXPECT_LE(hits.size(), 4u);
      for (const std::string& h : hits) EXPECT_EQ(h, "Enemy");
    } else {
      EXPECT_TRUE(hits.empty()) << hits.front();
    }
  }
}

}  // namespace
}  // namespace lr::test
