// Which interface pieces the painter draws: a fully opaque plain rectangle drawn later hides
// what lies wholly under it, and pieces off the screen are not drawn. Runs on Dear ImGui without
// a renderer: the draw list is built on the CPU and never rasterised.

#include "platform/desktop/ui_painter.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/ui.h"

namespace lr::desktop {
namespace {

struct Rect {
  float x, y, w, h;  // bottom-left corner and size in canvas pixels (1280x720 reference)
};

// Both anchors and the pivot sit at zero, so AnchoredPosition is the panel's bottom-left corner
// measured from the parent's and SizeDelta is its full size. Panels under one parent are drawn in
// the order they are created, so a test creates a cover after what it should hide.
GameObject& addPanel(World& world, GameObject& parent, const std::string& name, Rect r,
                     Color colour) {
  GameObject& o = world.createObject(name, &parent);
  auto& rt = o.addComponent<RectTransform>();
  rt.AnchorMin = rt.AnchorMax = {0, 0};
  rt.Pivot = {0, 0};
  rt.AnchoredPosition = {r.x, r.y};
  rt.SizeDelta = {r.w, r.h};
  o.addComponent<Image>().Colour = colour;
  return o;
}

// Each test gets its own ImGui context and painter, so neither fonts nor frame counts carry over
// from one test to the next.
class PainterCulling : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from writing its settings file into the working directory.
    io.IniFilename = nullptr;
    // NewFrame asserts on a negative display size, which is ImGui's default, so this has to be set
    // before the first paint.
    io.DisplaySize = {1280, 720};
    font_ = io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Called for its side effect: it builds the font atlas, which NewFrame needs and a renderer
    // backend would otherwise see to. The pixels themselves are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  void TearDown() override { ImGui::DestroyContext(); }

  // The background draw list belongs to the current frame, so painting has to happen between
  // NewFrame and EndFrame. May be called repeatedly in one test; the counts returned are those of
  // the latest paint.
  UiPainter::Stats paint(World& world) {
    ImGui::NewFrame();
    painter_.paint(world, *ImGui::GetBackgroundDrawList(), font_, {1280, 720}, nullptr);
    ImGui::EndFrame();
    return painter_.lastFrame();
  }

  ImFont* font_ = nullptr;
  UiPainter painter_;
};

TEST_F(PainterCulling, AnOpaquePlainPanelHidesOnlyWhatLiesWhollyUnderIt) {
  const Color opaque{0.1f, 0.1f, 0.1f, 1}, seeThrough{0.1f, 0.1f, 0.1f, 0.9f};
  struct Case {
    const char* what;
    Rect under;
    Color coverColour;
    bool filledCover;
    bool underDrawn;
  };
  // Spans x 100 to 500 and y 100 to 400. The third case starts at x 150 and is 351 wide, so it
  // ends at 501 and must stay drawn, while shared edges, as in the second case, still count as
  // covered.
  const Rect cover{100, 100, 400, 300};
  const Case cases[] = {
      {"wholly under an opaque panel", {150, 150, 100, 100}, opaque, false, false},
      {"same rectangle as the panel", cover, opaque, false, false},
      {"reaching one pixel past its edge", {150, 150, 351, 100}, opaque, false, true},
      {"under a see-through panel", {150, 150, 100, 100}, seeThrough, false, true},
      {"under a partly filled panel", {150, 150, 100, 100}, opaque, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    addPanel(world, canvas, "Under", c.under, {1, 0, 0, 1});
    GameObject& panel = addPanel(world, canvas, "Cover", cover, c.coverColour);
    if (c.filledCover) {
      auto& image = *panel.getComponent<Image>();
      image.Type = ImageType::Filled;
      image.setFillAmount(0.5f);
    }
    const UiPainter::Stats stats = paint(world);
    // The cover itself is drawn in each case, hence 2 or 1 and not 1 or 0.
    EXPECT_EQ(stats.drawn, c.underDrawn ? 2 : 1);
    EXPECT_EQ(stats.skipped, c.underDrawn ? 0 : 1);
  }
}

TEST_F(PainterCulling, ACoverHidesWholeSubtreesAndEarlierCanvasesButNotWhatIsDrawnAfterIt) {
  World world;
  GameObject& back = world.createObject("Back");
  back.addComponent<Canvas>();
  GameObject& grid = addPanel(world, back, "Grid", {0, 0, 1280, 720}, {0, 0, 1, 1});
  for (int i = 0; i < 6; ++i) {
    GameObject& cell = addPanel(world, grid, "Cell" + std::to_string(i),
                                {100.0f + 150 * i, 300, 100, 100}, {1, 1, 1, 1});
    auto& label = world.createObject("Label", &cell).addComponent<Text>();
    label.setText("Level " + std::to_string(i + 1));
  }
  GameObject& front = world.createObject("Front");
  // The higher sort order puts this canvas after Back, so its backdrop can hide pieces of another
  // canvas.
  front.addComponent<Canvas>().SortOrder = 1;
  GameObject& modal = addPanel(world, front, "Modal", {0, 0, 1280, 720}, {0, 0, 0, 1});
  // A child is drawn after its parent, so the dialog lies over the backdrop and is not hidden by
  // it.
  addPanel(world, modal, "Dialog", {400, 200, 480, 320}, {0.5f, 0.5f, 0.5f, 1});

  UiPainter::Stats stats = paint(world);
  EXPECT_EQ(stats.drawn, 2) << "the modal backdrop and its dialog";
  EXPECT_EQ(stats.skipped, 13) << "the grid, its six cells and their six labels";

  // Inactive pieces are not counted at all: the backdrop and dialog drop out of both numbers,
  // leaving 1 grid + 6 cells + 6 labels = 13.
  modal.setActive(false);
  stats = paint(world);
  EXPECT_EQ(stats.drawn, 13);
  EXPECT_EQ(stats.skipped, 0);
}

TEST_F(PainterCulling, TextOverflowingItsRectangleKeepsItDrawn) {
  World world;
  GameObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& holder = world.createObject("Caption", &canvas);
  auto& rt = holder.addComponent<RectTransform>();
  rt.AnchorMin = rt.AnchorMax = {0, 0};
  rt.Pivot = {0, 0};
  rt.AnchoredPosition = {200, 200};
  rt.SizeDelta = {100, 20};
  auto& text = holder.addComponent<Text>();
  text.FontSize = 40;  // twice the rectangle's height: the glyphs stick out above and below
  text.setText("Overflowing caption");
  // Covers x 150 to 450 and y 195 to 225, which holds the caption's rectangle (y 200 to 220) but
  // not its 40 pixel glyphs. Judging by the rectangle alone would wrongly drop the text.
  addPanel(world, canvas, "Cover", {150, 195, 300, 30}, {0, 0, 0, 1});
  UiPainter::Stats stats = paint(world);
  EXPECT_EQ(stats.drawn, 2);

  // The caption now reaches y 260, past the small cover's top at 225, and its smaller text no
  // longer sticks out above and below, so only the big cover can hide it.
  rt.SizeDelta = {100, 60};
  text.FontSize = 12;
  addPanel(world, canvas, "Big cover", {150, 150, 300, 200}, {0, 0, 0, 1});
  stats = paint(world);
  EXPECT_EQ(stats.skipped, 2) << "the caption and the small cover, both under the big one";
}

TEST_F(PainterCulling, PiecesOffTheScreenAreNotDrawn) {
  World world;
  GameObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  addPanel(world, canvas, "Left of it", {-500, 100, 400, 100}, {1, 0, 0, 1});
  addPanel(world, canvas, "Above it", {100, 800, 100, 100}, {1, 0, 0, 1});
  // Spans x -50 to 50, so part of it is visible and it must be drawn; the other two lie wholly
  // outside, ending at x -100 and starting at y 800.
  addPanel(world, canvas, "Half in", {-50, 100, 100, 100}, {1, 0, 0, 1});
  const UiPainter::Stats stats = paint(world);
  EXPECT_EQ(stats.drawn, 1);
  EXPECT_EQ(stats.skipped, 2);
}

}  // namespace
}  // namespace lr::desktop
