// The authored menu screens laid out at 1280x720 as a player sees them: the ad banner across
// the top centre hides none of their texts or buttons, no two buttons touch, and every level
// tile of the grid shows its number, with a lock on the closed ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CoreComponents.h"
#include "gameplay/GameplayComponents.h"
#include "level_selection_fixture.h"
#include "menus/register.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/resources.h"
#include "platform/kits/register.h"
#include "platform/physics/register.h"
#include "platform/render/render_components.h"
#include "platform/scene/scene_loader.h"
#include "services/ServicesComponents.h"

namespace menus_test {
namespace {

const lr::Vec2 kScreen{1280, 720};
// The ad network's banner: 640x56 at the top centre (the rectangle's origin is bottom left).
const lr::ScreenRect kBanner{320, 664, 640, 56};
// The tightest spacing the screens use on purpose (the main menu's column of buttons).
constexpr float kMinGap = 3;

bool overlap(const lr::ScreenRect& a, const lr::ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The distance between two rectangles, 0 where they touch or overlap.
float gap(const lr::ScreenRect& a, const lr::ScreenRect& b) {
  const float dx = std::max(b.x - (a.x + a.width), a.x - (b.x + b.width));
  const float dy = std::max(b.y - (a.y + a.height), a.y - (b.y + b.height));
  return std::max({dx, dy, 0.0f});
}

class MenuLayout : public LevelSelectionTest {
 protected:
  MenuLayout() {
    lr::registerUiComponents(registry_);
    lr::registerAudioComponents(registry_);
    lr::registerRenderComponents(registry_);
    lr::registerPhysicsComponents(registry_);
    lr::registerKitComponents(registry_);
    registerCoreComponents(registry_);
    registerMenusComponents(registry_);
    registerServicesComponents(registry_);
    registerGameplayComponents(registry_);
  }

  // Loads the repository's scene and runs its first frame.
  void load(const std::string& scene) {
    lr::SceneLoader loader(registry_,
                           lr::Resources(std::filesystem::path(LR_SOURCE_DIR) / "assets"));
    const lr::SceneLoader::LoadResult result =
        loader.loadInto("scenes/" + scene + ".json", world_.activeScene(), world_);
    ASSERT_TRUE(result.loaded) << result.error;
    for (const lr::SceneReport& r : result.reports) ADD_FAILURE() << r.text();
    tick();
  }

  lr::GameObject& object(const std::string& path) {
    lr::GameObject* o = world_.find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }

  // Every shown object of the scene that satisfies `keep`, in hierarchy order.
  std::vector<lr::GameObject*> shown(const std::function<bool(const lr::GameObject&)>& keep) {
    std::vector<lr::GameObject*> out;
    std::function<void(lr::GameObject&)> walk = [&](lr::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      if (keep(o)) out.push_back(&o);
      for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    for (lr::GameObject* root : world_.activeScene().roots()) walk(*root);
    return out;
  }

  void expectClearOfTheBanner() {
    const auto readable = [](const lr::GameObject& o) {
      const lr::Text* text = o.getComponent<lr::Text>();
      return o.getComponent<lr::Button>() || (text && !text->text().empty());
    };
    for (lr::GameObject* o : shown(readable)) {
      EXPECT_FALSE(overlap(lr::screenRect(*o, kScreen), kBanner))
          << o->path() << " under the banner";
    }
  }

  // Buttons nested in another (a Buy button on a story tile) are part of it.
  void expectNoButtonsTouching() {
    const std::vector<lr::GameObject*> buttons =
        shown([](const lr::GameObject& o) { return o.getComponent<lr::Button>() != nullptr; });
    ASSERT_GE(buttons.size(), 2u);
    for (size_t i = 0; i < buttons.size(); ++i) {
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const lr::GameObject& a = *buttons[i];
        const lr::GameObject& b = *buttons[j];
        if (a.isChildOf(b) || b.isChildOf(a)) continue;
        EXPECT_GE(gap(lr::screenRect(a, kScreen), lr::screenRect(b, kScreen)), kMinGap)
            << a.path() << " and " << b.path();
      }
    }
  }

  lr::ComponentRegistry registry_;
};

TEST_F(MenuLayout, MainMenuKeepsClearOfTheBannerAndItsButtonsApart) {
  load("MainMenu");
  expectClearOfTheBanner();
  expectNoButtonsTouching();
}

TEST_F(MenuLayout, GarageKeepsClearOfTheBannerAndItsButtonsApart) {
  load("PlayerSelection");
  expectClearOfTheBanner();
  expectNoButtonsTouching();
}

// The story choice covers the level grid until a story is chosen; each view is checked alone.
TEST_F(MenuLayout, LevelSelectionKeepsClearOfTheBannerAndItsButtonsApart) {
  load("LevelSelection");
  expectClearOfTheBanner();
  ASSERT_TRUE(object("Canvas/ModeChoice/Modes/Mode1").getComponent<lr::Button>()->click());
  tick();
  ASSERT_EQ(world_.find("Canvas/ModeChoice"), nullptr) << "the grid's view now";
  expectClearOfTheBanner();
  expectNoButtonsTouching();
}

// Fresh progress, story 1: level 1 is open, the others closed. A closed tile is a clear button
// over the plate of its place, which shows the number and a lock; an open tile's opaque face
// covers the plate and carries the button's own number.
TEST_F(MenuLayout, EveryLevelTileShowsItsNumberAndTheClosedOnesALock) {
  load("LevelSelection");
  ASSERT_TRUE(object("Canvas/ModeChoice/Modes/Mode1").getComponent<lr::Button>()->click());
  tick();
  const std::string panel = "Canvas/LevelsON/LevelsPanel/";
  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const bool open = n == 1;
    lr::GameObject& tile = object(panel + std::to_string(n));
    lr::GameObject& plate = object(panel + "Lock" + std::to_string(n));
    const lr::Button& button = *tile.getComponent<lr::Button>();
    EXPECT_EQ(button.interactable(), open);
    EXPECT_EQ(lr::screenRect(plate, kScreen), lr::screenRect(tile, kScreen));
    ASSERT_TRUE(plate.activeInHierarchy());
    // The plate lies under its tile: drawn before it.
    EXPECT_LT(plate.siblingIndex(), tile.siblingIndex());
    ASSERT_NE(tile.getComponent<lr::Image>(), nullptr);
    EXPECT_EQ(tile.getComponent<lr::Image>()->color().a, 0.0f) << "the plate shows through";

    lr::GameObject& face = *tile.child(0);
    EXPECT_EQ(face.activeSelf(), open);
    if (open) {
      EXPECT_EQ(label(button), std::to_string(n));
      EXPECT_EQ(lr::screenRect(face, kScreen), lr::screenRect(tile, kScreen));
      ASSERT_NE(face.getComponent<lr::Image>(), nullptr);
      EXPECT_EQ(face.getComponent<lr::Image>()->color().a, 1.0f) << "the lock stays hidden";
    } else {
      EXPECT_EQ(label(button), "");
      const lr::GameObject* numberObject = plate.find("Number");
      ASSERT_NE(numberObject, nullptr);
      const lr::Text* number = numberObject->getComponent<lr::Text>();
      ASSERT_NE(number, nullptr);
      EXPECT_EQ(number->text(), std::to_string(n));
      lr::GameObject& lock = object(panel + "Lock" + std::to_string(n) + "/Lock");
      EXPECT_TRUE(lock.activeInHierarchy());
      // Inside the tile, beside the number rather than over it.
      const lr::ScreenRect inside = lr::screenRect(tile, kScreen);
      const lr::ScreenRect at = lr::screenRect(lock, kScreen);
      EXPECT_GE(at.x, inside.x);
      EXPECT_GE(at.y, inside.y);
      EXPECT_LE(at.x + at.width, inside.x + inside.width);
      EXPECT_LE(at.y + at.height, inside.y + inside.height);
      EXPECT_FALSE(overlap(at, lr::screenRect(*numberObject, kScreen)));
    }
  }
}

}  // namespace
}  // namespace menus_test
