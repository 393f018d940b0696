/*
 * Checks that relative asset names lead to files inside one root folder and that names leading out
 * of it give nothing. The fixture builds a real folder tree with links, and the tests run it
 * through resolving, reading, existence and listing, which are expected to agree on what lies
 * outside. Refusals show as nullopt, false or an empty list, and reading can also fill in an error
 * text.
 */
#include "platform/engine/resources.h"

#include <gtest/gtest.h>

#include "platform/engine/file_io.h"
#include "tests/platform/engine/temp_dir.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

// The temporary folder holds both the assets root and files beside it, so a path can really leave
// the root and find something there. link-in.json points back inside; the other two links point
// out.
class ResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root() / "CrossPromotion" / "Developers");
    ASSERT_TRUE(writeFileAtomic(root() / "build_list.json", "[]"));
    ASSERT_TRUE(writeFileAtomic(root() / "CrossPromotion" / "Developers" / "b.xml", "<b/>"));
    ASSERT_TRUE(writeFileAtomic(root() / "CrossPromotion" / "Developers" / "a.xml", "<a/>"));
    ASSERT_TRUE(writeFileAtomic(dir_ / "secret.txt", "outside"));
    fs::create_directory(dir_ / "outside-folder");
    ASSERT_TRUE(writeFileAtomic(dir_ / "outside-folder" / "x.txt", "outside"));
    fs::create_symlink(dir_ / "secret.txt", root() / "link-out.txt");
    fs::create_directory_symlink(dir_ / "outside-folder", root() / "dir-out");
    fs::create_symlink(root() / "build_list.json", root() / "link-in.json");
  }
  fs::path root() const { return dir_ / "assets"; }
  test::TempDir dir_;
};

TEST_F(ResourcesTest, ResolvesPathsInsideTheRootOnly) {
  const Resources res(root());
  // Expected paths start from the canonical root, since the temporary folder may itself be reached
  // through a link and resolve follows links.
  const fs::path realRoot = fs::canonical(root());
  struct Case {
    std::string relative;
    std::optional<fs::path> want;
  };
  // Existence is not required: not-there.txt resolves. The ".." parts are refused even in
  // CrossPromotion/../build_list.json, which would end inside the root. The last name has an
  // explicit length of 17 (15 characters, a zero byte and x), because without it the string would
  // stop at the zero byte and equal the first case.
  const Case cases[] = {
      {"build_list.json", realRoot / "build_list.json"},
      {"CrossPromotion/Developers/a.xml", realRoot / "CrossPromotion/Developers/a.xml"},
      {"CrossPromotion/./Developers/", realRoot / "CrossPromotion/Developers"},
      {"", realRoot},
      {"not-there.txt", realRoot / "not-there.txt"},
      {"link-in.json", realRoot / "build_list.json"},
      {"/etc/passwd", std::nullopt},
      {"../secret.txt", std::nullopt},
      {"CrossPromotion/../build_list.json", std::nullopt},
      {"CrossPromotion/Developers/../../../secret.txt", std::nullopt},
      {"..", std::nullopt},
      {"link-out.txt", std::nullopt},
      {"dir-out/x.txt", std::nullopt},
      {"dir-out/not-there.txt", std::nullopt},
      {std::string("build_list.json\0x", 17), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(res.resolve(c.relative), c.want);
  }
}

TEST_F(ResourcesTest, ReadsTextAndRefusesEscapes) {
  const Resources res(root());
  EXPECT_EQ(res.readText("CrossPromotion/Developers/a.xml"), "<a/>");
  std::string error;
  EXPECT_EQ(res.readText("../secret.txt", &error), std::nullopt);
  EXPECT_NE(error.find("../secret.txt"), std::string::npos) << error;
  EXPECT_EQ(res.readText("link-out.txt"), std::nullopt);
  error.clear();
  EXPECT_EQ(res.readText("missing.xml", &error), std::nullopt);
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST_F(ResourcesTest, ExistsAndList) {
  const Resources res(root());
  EXPECT_TRUE(res.exists("build_list.json"));
  EXPECT_TRUE(res.exists("CrossPromotion/Developers"));
  EXPECT_FALSE(res.exists("missing.xml"));
  EXPECT_FALSE(res.exists("link-out.txt"));
  EXPECT_FALSE(res.exists("../secret.txt"));

  // b.xml was written first, so the expected order is by name, not by creation.
  EXPECT_EQ(res.list("CrossPromotion/Developers/"), (std::vector<std::string>{"a.xml", "b.xml"}));
  EXPECT_EQ(res.list("build_list.json"), std::vector<std::string>{});
  EXPECT_EQ(res.list("dir-out"), std::vector<std::string>{});
  EXPECT_EQ(res.list(".."), std::vector<std::string>{});
}

TEST_F(ResourcesTest, AssetsRootComesFromTheEnvironmentFirst) {
  {
    test::ScopedEnv env("LONGROAD_ASSETS", root().string());
    EXPECT_EQ(Resources::assetsRoot(), root());
    EXPECT_EQ(Resources().readText("build_list.json"), "[]");
  }
  test::ScopedEnv unset("LONGROAD_ASSETS", std::nullopt);
  const fs::path found = Resources::assetsRoot();
  // Without the variable: a folder named assets that looks like one, or nothing.
  if (!found.empty()) {
    EXPECT_EQ(found.filename(), "assets");
    EXPECT_TRUE(fs::exists(found / "build_list.json") || fs::is_directory(found / "scenes"));
  }
}

TEST(Resources, EmptyRootResolvesNothing) {
  // Braces are needed: with round brackets this line would declare a function. An empty root must
  // not fall back to the working directory.
  const Resources res{fs::path()};
  EXPECT_EQ(res.resolve("build_list.json"), std::nullopt);
  EXPECT_TRUE(res.list("").empty());
}

}  // namespace
}  // namespace lr
