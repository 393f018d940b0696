/*
 * Checks where interface elements end up on a screen and which of them a tap reaches. Rectangles
 * follow from the parent's rectangle, the anchors, the pivot and the canvas scale, with the origin
 * at the bottom left. Raycasts then choose the topmost target among those rectangles, and the
 * pointer router turns a press and release there into a click. The screen size is passed to each
 * call, so one tree can be measured at several resolutions without a tick.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui.h"

namespace lr {
namespace {

// The members are initialized in this order and each uses the one before it, so the world must
// stay first.
struct Ui {
  World world;
  GameObject& canvasObject = world.createObject("Canvas");
  Canvas& canvas = canvasObject.addComponent<Canvas>();

  RectTransform& element(const char* name, GameObject* parent = nullptr) {
    return world.createObject(name, parent ? parent : &canvasObject).addComponent<RectTransform>();
  }
  // A press and release at one point; true when a button was clicked.
  bool tap(Vec2 point, Vec2 screen) {
    PointerRouter& router = PointerRouter::get(world);
    router.press({0, point, screen});
    return router.release({0, point, screen});
  }
};

TEST(CanvasScale, FollowsTheReferenceResolution) {
  Ui ui;
  ui.canvas.ReferenceResolution = {1280, 720};
  struct Case {
    Vec2 screen;
    float match, scale;
  };
  // At 2560x720 the width ratio is 2 and the height ratio 1. Match 0 takes the width, 1 the
  // height, and 0.5 the geometric mean, the square root of 2 rather than 1.5. At 640x1440 the
  // ratios 0.5 and 2 cancel out to 1.
  for (Case c : {Case{{1280, 720}, 0.5f, 1}, Case{{2560, 1440}, 0.5f, 2}, Case{{2560, 720}, 0, 2},
                 Case{{2560, 720}, 1, 1}, Case{{2560, 720}, 0.5f, 1.41421356f},
                 Case{{640, 1440}, 0.5f, 1}}) {
    ui.canvas.MatchWidthOrHeight = c.match;
    EXPECT_NEAR(ui.canvas.scaleFactor(c.screen), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  // A zero reference would mean dividing by zero; the scale falls back to 1.
  ui.canvas.ReferenceResolution = {0, 0};
  EXPECT_EQ(ui.canvas.scaleFactor({1920, 1080}), 1);
}

TEST(RectLayout, StretchedChildCoversItsParent) {
  Ui ui;
  RectTransform& panel = ui.element("Panel");
  panel.AnchorMin = {0.25f, 0.5f};
  panel.AnchorMax = {0.75f, 1};
  panel.SizeDelta = {0, 0};
  RectTransform& fill = ui.element("Fill", &panel.gameObject());
  fill.stretchToParent();
  GameObject& plain = ui.world.createObject("Group", &fill.gameObject());

  const Vec2 screen{1280, 720};
  // Left is 0.25 * 1280 = 320 and bottom 0.5 * 720 = 360; the anchors span half of each side, 640
  // by 360.
  const ScreenRect expected{320, 360, 640, 360};
  EXPECT_EQ(screenRect(panel.gameObject(), screen), expected);
  EXPECT_EQ(screenRect(fill.gameObject(), screen), expected);
  EXPECT_EQ(screenRect(plain, screen), expected) << "no rect transform: fills the parent";
  EXPECT_EQ(screenRect(ui.canvasObject, screen), (ScreenRect{0, 0, 1280, 720}));

  // Stretching with a margin: size delta -20 shrinks by 10 on each side.
  fill.SizeDelta = {-20, -20};
  EXPECT_EQ(screenRect(fill.gameObject(), screen), (ScreenRect{330, 370, 620, 340}));
}

TEST(RectLayout, AnchoredPositionPlacesThePivot) {
  Ui ui;
  ui.canvas.ReferenceResolution = {1280, 720};
  RectTransform& button = ui.element("Button");
  button.AnchorMin = button.AnchorMax = {1, 0};  // bottom-right corner
  button.Pivot = {1, 0};
  button.SizeDelta = {200, 80};
  // The corner (1280, 0) plus the offset puts the pivot at (1260, 30). The pivot is the button's
  // own bottom right, so its left edge is 1260 - 200 = 1060.
  button.AnchoredPosition = {-20, 30};
  EXPECT_EQ(screenRect(button.gameObject(), {1280, 720}), (ScreenRect{1060, 30, 200, 80}));
  // Twice the resolution: offsets and sizes scale with the canvas.
  EXPECT_EQ(screenRect(button.gameObject(), {2560, 1440}), (ScreenRect{2120, 60, 400, 160}));

  button.Pivot = {0.5f, 0.5f};
  button.AnchorMin = button.AnchorMax = {0.5f, 0.5f};
  // The pivot lands at (640 + 100, 360 - 50) = (740, 310); taking off half the size, (100, 40),
  // gives the corner (640, 270).
  button.AnchoredPosition = {100, -50};
  EXPECT_EQ(screenRect(button.gameObject(), {1280, 720}), (ScreenRect{640, 270, 200, 80}));
}

TEST(RectLayout, ObjectsOutsideACanvasUseTheScreenAtScaleOne) {
  World world;
  auto& rt = world.createObject("Loose").addComponent<RectTransform>();
  // Anchors and pivot keep their defaults, which centre the element: 50 - 5 = 45 and 50 - 10 = 40.
  rt.SizeDelta = {10, 20};
  EXPECT_EQ(screenRect(rt.gameObject(), {100, 100}), (ScreenRect{45, 40, 10, 20}));
}

TEST(UiRaycast, TheTopmostTargetTakesTheTap) {
  Ui ui;
  const Vec2 screen{1280, 720};
  RectTransform& buttonRect = ui.element("Buy");
  buttonRect.SizeDelta = {200, 100};
  Image& face = buttonRect.gameObject().addComponent<Image>();
  Button& buy = buttonRect.gameObject().addComponent<Button>();
  RectTransform& label = ui.element("Label", &buttonRect.gameObject());
  // The label covers the whole button, so the tap below would miss if labels took rays.
  label.stretchToParent();
  label.gameObject().addComponent<Text>();  // labels take no rays by default
  int bought = 0;
  buy.addListener([&] { ++bought; });

  EXPECT_TRUE(ui.tap({640, 360}, screen));
  EXPECT_FALSE(ui.tap({10, 10}, screen)) << "outside every target";
  EXPECT_EQ(bought, 1);

  // A dialog drawn later covers the button.
  RectTransform& dialog = ui.element("Dialog");
  dialog.stretchToParent();
  Image& shade = dialog.gameObject().addComponent<Image>();
  // The shade has no button, yet it takes the ray and so keeps the tap from the one behind it.
  EXPECT_EQ(raycastUi(ui.world, {640, 360}, screen), &shade);
  EXPECT_FALSE(ui.tap({640, 360}, screen));
  CanvasGroup& passThrough = dialog.gameObject().addComponent<CanvasGroup>();
  passThrough.BlocksRaycasts = false;
  EXPECT_TRUE(ui.tap({640, 360}, screen));
  passThrough.BlocksRaycasts = true;
  dialog.gameObject().setActive(false);
  EXPECT_TRUE(ui.tap({640, 360}, screen));
  // The open tap, the one through the passing group and the one with the dialog inactive; the
  // covered tap added nothing.
  EXPECT_EQ(bought, 3);

  // A canvas with a higher sort order is on top whatever the creation order.
  GameObject& front = ui.world.createObject("Front");
  front.addComponent<Canvas>().SortOrder = 5;
  // The image sits on the canvas object itself and so covers the full screen.
  Image& cover = front.addComponent<Image>();
  // 10 beats the front canvas's 5 and the button's face is hit; back at 0 the cover wins. The
  // dialog is still inactive and plays no part.
  ui.canvas.SortOrder = 10;
  EXPECT_EQ(raycastUi(ui.world, {640, 360}, screen), &face);
  ui.canvas.SortOrder = 0;
  EXPECT_EQ(raycastUi(ui.world, {640, 360}, screen), &cover);
}

TEST(CanvasGroupAlpha, MultipliesDownTheHierarchy) {
  Ui ui;
  RectTransform& a = ui.element("A");
  RectTransform& b = ui.element("B", &a.gameObject());
  a.gameObject().addComponent<CanvasGroup>().Alpha = 0.5f;
  CanvasGroup& g = b.gameObject().addComponent<CanvasGroup>();
  g.Alpha = 0.5f;
  EXPECT_FLOAT_EQ(groupAlpha(b.gameObject()), 0.25f);
  // Cuts off A's 0.5, leaving only the group's own alpha; before that the result was 0.5 * 0.5.
  g.IgnoreParentGroups = true;
  EXPECT_FLOAT_EQ(groupAlpha(b.gameObject()), 0.5f);
  // Out of range on purpose: the result is limited to 1.
  g.Alpha = 3;
  EXPECT_FLOAT_EQ(groupAlpha(b.gameObject()), 1);
}

}  // namespace
}  // namespace lr
