// The interface typeface: the TrueType file at a window-dependent size, and the fallback to the
// built-in font when the file is missing or is not a font. Runs on Dear ImGui without a
// renderer (the atlas is built on the CPU).

#include "platform/desktop/interface_font.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "tests/platform/engine/temp_dir.h"

namespace lr::desktop {
namespace {

struct ImGuiContextScope {
  ImGuiContext* context = ImGui::CreateContext();
  ~ImGuiContextScope() { ImGui::DestroyContext(context); }
  ImFontAtlas& atlas() { return *ImGui::GetIO().Fonts; }
};

TEST(InterfaceFont, SizeFollowsTheWindowHeightInSteps) {
  struct Case {
    float height, size;
  };
  const Case cases[] = {{720, 32}, {1080, 48}, {2160, 96}, {740, 32},
                        {480, 24}, {100, 16},  {0, 16},    {9000, 128}};
  for (const Case& c : cases)
    EXPECT_EQ(InterfaceFont::pixelSizeFor(c.height), c.size) << "height " << c.height;
}

TEST(InterfaceFont, LoadsTheTrueTypeFileAndRebuildsOnlyForAnotherSize) {
  if (!std::filesystem::exists(kInterfaceFontFile)) GTEST_SKIP() << "no " << kInterfaceFontFile;
  ImGuiContextScope imgui;
  LogCapture log;
  InterfaceFont font;
  ASSERT_TRUE(font.fit(imgui.atlas(), 720));
  EXPECT_FALSE(font.fallback());
  ASSERT_NE(font.font(), nullptr);
  EXPECT_EQ(font.font()->FontSize, 32);
  EXPECT_TRUE(imgui.atlas().IsBuilt());
  // Characters beyond ASCII that the game's texts use have glyphs of their own.
  for (ImWchar c : {ImWchar('A'), ImWchar(0xE9), ImWchar(0x2026)}) {
    const ImFontGlyph* glyph = font.font()->FindGlyphNoFallback(c);
    ASSERT_NE(glyph, nullptr) << "U+" << std::hex << c;
    EXPECT_GT(glyph->AdvanceX, 0);
  }
  EXPECT_FALSE(font.fit(imgui.atlas(), 730)) << "same size step: no rebuild";
  ASSERT_TRUE(font.fit(imgui.atlas(), 1080));
  EXPECT_EQ(font.font()->FontSize, 48);
  EXPECT_EQ(imgui.atlas().Fonts.Size, 1) << "the old size is dropped, not kept beside";
  EXPECT_TRUE(log.lines().empty());
}

TEST(InterfaceFont, FallsBackWithOneWarningWhenTheFileIsMissingOrNotAFont) {
  lr::test::TempDir dir;
  ASSERT_TRUE(writeFileAtomic(dir.path() / "broken.ttf", "this is not a font file at all"));
  for (const std::filesystem::path& file :
       {dir.path() / "missing.ttf", dir.path() / "broken.ttf"}) {
    ImGuiContextScope imgui;
    LogCapture log;
    InterfaceFont font(file);
    ASSERT_TRUE(font.fit(imgui.atlas(), 720));
    EXPECT_TRUE(font.fallback());
    ASSERT_NE(font.font(), nullptr);
    EXPECT_NE(font.font()->FindGlyphNoFallback('A'), nullptr);
    ASSERT_TRUE(font.fit(imgui.atlas(), 1080));  // a rebuild for another size warns no more
    EXPECT_EQ(font.font()->FontSize, 48);
    ASSERT_EQ(log.lines().size(), 1u) << file;
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.contains(file.string()));
  }
}

}  // namespace
}  // namespace lr::desktop
